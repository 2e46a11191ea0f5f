#include "engine.h"

#include "window.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace omega {

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

namespace {
// With no display SDL quietly falls back to drivers that draw nowhere; a game nobody can see must
// not pass for a running one. They stay usable when asked for by name (SDL_VIDEODRIVER).
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos;
}
} // namespace

void RunEngine(Engine& engine) {
    if (engine.running) return; // the loop is already running: OE_Init inside it does nothing
    engine.stats = EngineStats{};
    engine.stats.init_started = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "OMEGA: cannot open the game window: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (!HasRealDisplay()) {
        // SDL gives no reason of its own here: it tried every real driver and took a stand-in.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
                     "OMEGA: cannot open the game window: no display: SDL could open neither X11 "
                     "(DISPLAY=%s) nor Wayland (WAYLAND_DISPLAY=%s) and fell back to its '%s' driver\n",
                     display != nullptr ? display : "unset", wayland != nullptr ? wayland : "unset",
                     SDL_GetCurrentVideoDriver());
        std::exit(1);
    }
    {
        Window window(engine);
        std::string error;
        if (!window.Open(error)) {
            std::fprintf(stderr, "OMEGA: cannot open the game window: %s\n", error.c_str());
            std::exit(1);
        }
        engine.running = true;
        engine.window = &window;
        engine.quit = false;

        if (engine.init_proc != nullptr) engine.init_proc();
        RunLoop(window, engine.timers, LoopConfig{window.FramePeriod(), &engine.quit, &engine.stats.loop_started});
        if (engine.quit_proc != nullptr) engine.quit_proc();

        engine.music.Shutdown();
        engine.window = nullptr;
        engine.running = false;
        engine.quit = false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace omega
