#include "Platform.h"

#include "cp1251.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace os {

namespace {

// With no display SDL falls back to an invisible desktop of made-up size; that is no desktop.
bool RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return (name != "offscreen" && name != "dummy") ||
           (asked != nullptr && std::string(asked).find(name) != std::string::npos);
}

// The desktop is asked for once, and the display connection opened for it stays open for the
// engine's window: the engine's own start of the video subsystem then only counts another user.
// Opening the display again right after closing it fails now and then, and costs time.
const SDL_DisplayMode& Desktop() {
    static const SDL_DisplayMode mode = [] {
        SDL_DisplayMode m{};
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return m;
        if (!RealDisplay() || SDL_GetDesktopDisplayMode(0, &m) != 0) m = SDL_DisplayMode{};
        return m;
    }();
    return mode;
}

std::int32_t DesktopMetric(std::int32_t index) {
    return index == SM_CXSCREEN ? Desktop().w : index == SM_CYSCREEN ? Desktop().h : 0;
}

} // namespace

std::int32_t (*GetSystemMetrics)(std::int32_t) = DesktopMetric;

void ShowErrorBox(std::string_view caption, std::string_view text) {
    const std::string c = cp1251::ToUtf8(caption), t = cp1251::ToUtf8(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

std::uint64_t HighResolutionCounter() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace os
