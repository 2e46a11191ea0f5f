#include "display_scale.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace omega {

float XftDpi(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    std::size_t at = 0;
    while ((at = resources.find(kName, at)) != std::string_view::npos) {
        if (at == 0 || resources[at - 1] == '\n') {
            const std::size_t end = resources.find('\n', at);
            const std::string value(resources.substr(at + kName.size(), end == std::string_view::npos
                                                                            ? std::string_view::npos
                                                                            : end - at - kName.size()));
            char* stop = nullptr;
            const float dpi = std::strtof(value.c_str(), &stop);
            return stop != value.c_str() && dpi > 0 ? dpi : 0;
        }
        at += kName.size();
    }
    return 0;
}

namespace {

float SdlDpi(SDL_Window* window) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0) return 0;
    return std::min(hdpi, vdpi);
}

#if defined(SDL_VIDEO_DRIVER_X11)
float X11Dpi(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    Display* display = info.info.x11.display;
    if (const char* resources = XResourceManagerString(display)) {
        if (const float dpi = XftDpi(resources); dpi > 0) return dpi;
    }
    if (const float dpi = SdlDpi(window); dpi > 0) return dpi;
    const int screen = DefaultScreen(display);
    const int mm_w = DisplayWidthMM(display, screen), mm_h = DisplayHeightMM(display, screen);
    if (mm_w <= 0 || mm_h <= 0) return 0;
    return std::min(static_cast<float>(DisplayWidth(display, screen)) * 25.4f / static_cast<float>(mm_w),
                    static_cast<float>(DisplayHeight(display, screen)) * 25.4f / static_cast<float>(mm_h));
}
#endif

} // namespace

float DisplayDpi(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
#if defined(SDL_VIDEO_DRIVER_X11)
    if (name == "x11") return X11Dpi(window);
#endif
    // With its own DPI scaling on, SDL sizes windows in points and the system scales them.
    if (name == "windows" && SDL_GetHintBoolean(SDL_HINT_WINDOWS_DPI_SCALING, SDL_FALSE) == SDL_FALSE)
        return SdlDpi(window);
    return 0;
}

} // namespace omega
