#include "window.h"

#include "cp1251.h"
#include "display_scale.h"
#include "render.h"
#include "vkeys.h"
#include "window_fit.h"

#include <algorithm>

#include <thread>

namespace omega {

Window::~Window() {
    engine_.store.SetRenderer(nullptr);
    engine_.store.DropTextures(); // before their renderer goes
    renderer_.reset();
    window_.reset();
}

namespace {

// The window's size and place on the display it would open on, or nothing to open it as asked.
std::optional<Box> PlaceWindow(int w, int h, const std::optional<std::pair<std::int32_t, std::int32_t>>& at,
                               double scale) {
    int display = 0;
    if (at) {
        const SDL_Point centre{at->first + w / 2, at->second + h / 2};
        display = std::max(SDL_GetPointDisplayIndex(&centre), 0);
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::nullopt;
    return FitWindow(w, h, at, Box{usable.x, usable.y, usable.w, usable.h}, scale);
}

} // namespace

bool Window::Open(std::string& error) {
    const ScreenOptions& s = engine_.screen;
    const int w = s.width > 0 ? s.width : 800;
    const int h = s.height > 0 ? s.height : 600;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (engine_.position) std::tie(x, y) = *engine_.position;
    int win_w = w, win_h = h;
    if (!s.fullscreen) {
        // Drawing and input stay W x H whatever size the window gets: the logical size maps both.
        if (const auto fitted = PlaceWindow(w, h, engine_.position, 1)) {
            x = fitted->x;
            y = fitted->y;
            win_w = fitted->w;
            win_h = fitted->h;
        }
    }
    SDL_Rect desktop;
    if (s.fullscreen && SDL_GetDisplayBounds(0, &desktop) == 0) {
        // Cover the desktop from the start, so full screen holds even without a window manager.
        x = desktop.x;
        y = desktop.y;
        win_w = desktop.w;
        win_h = desktop.h;
    }
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI |
                         (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);

    const std::string title = cp1251::ToUtf8(engine_.caption);
    window_.reset(SDL_CreateWindow(title.c_str(), x, y, win_w, win_h, flags));
    // On a dense display W x H pixels would look tiny: the window grows by the display's factor,
    // then fits the desktop as above. It is made again at its new size and place while still
    // hidden: moving a hidden window did not take on X11.
    const double scale = window_ && !s.fullscreen ? DisplayScale(DisplayDpi(window_.get())) : 1;
    if (scale > 1) {
        if (const auto fitted = PlaceWindow(w, h, engine_.position, scale)) {
            window_.reset();
            window_.reset(SDL_CreateWindow(title.c_str(), fitted->x, fitted->y, fitted->w, fitted->h, flags));
        }
    }
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    const Uint32 vsync = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    engine_.store.SetRenderer(renderer_.get());
    // The game always sees a W x H surface; SDL letterboxes it and maps the mouse back.
    SDL_RenderSetLogicalSize(renderer_.get(), w, h);
    ShowCursor(engine_.show_cursor);
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    // SDL learns where the pointer is from its first motion; a pointer already over the window
    // would be at (0, 0) until it moved, and a click there would land in the corner.
    if (const auto at = SystemPointer()) engine_.input.MouseMoved(at->first, at->second);
    return true;
}

std::optional<std::pair<float, float>> Window::SystemPointer() const {
    int screen_x = 0, screen_y = 0, window_x = 0, window_y = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&screen_x, &screen_y);
    SDL_GetWindowPosition(window_.get(), &window_x, &window_y);
    SDL_GetWindowSize(window_.get(), &w, &h);
    const int x = screen_x - window_x, y = screen_y - window_y;
    if (x < 0 || y < 0 || x >= w || y >= h) return std::nullopt;
    float game_x = 0, game_y = 0;
    SDL_RenderWindowToLogical(renderer_.get(), x, y, &game_x, &game_y);
    return std::make_pair(game_x, game_y);
}

Nanos Window::FramePeriod() const {
    int hz = engine_.screen.refresh;
    SDL_DisplayMode mode;
    if (hz <= 0 && SDL_GetWindowDisplayMode(window_.get(), &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0) hz = 60;
    return Nanos{1'000'000'000LL / hz};
}

void Window::SetTitle(const std::string& caption_1251) {
    SDL_SetWindowTitle(window_.get(), cp1251::ToUtf8(caption_1251).c_str());
}

void Window::SetPosition(std::int32_t x, std::int32_t y) {
    SDL_SetWindowPosition(window_.get(), x, y);
}

void Window::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void Window::SleepUntil(TimePoint when) { std::this_thread::sleep_until(when); }

namespace {
int ButtonCode(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 0;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}
} // namespace

void Window::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: dirty_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: engine_.input.ReleaseAll(); break;
    default: break;
    }
}

bool Window::PumpEvents() {
    Input& in = engine_.input;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            HandleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            in.KeyEvent(VirtualKeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN,
                        e.key.repeat != 0);
            break;
        case SDL_MOUSEMOTION:
            pointer_seen_ = true;
            in.MouseMoved(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Until the pointer has moved, SDL stamps a click with its (0, 0); ask the system.
            if (pointer_seen_) {
                in.MouseMoved(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            } else if (const auto at = SystemPointer()) {
                in.MouseMoved(at->first, at->second);
            }
            in.ButtonEvent(ButtonCode(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_RENDER_DEVICE_RESET: engine_.store.DropTextures(); [[fallthrough]];
        case SDL_RENDER_TARGETS_RESET: dirty_ = true; break;
        default: break;
        }
    }
    return open;
}

bool Window::DrawFrame() {
    DrawList& frame = engine_.frame;
    frame.Clear();
    if (engine_.draw_proc != nullptr) engine_.draw_proc();
    ++engine_.stats.frames_drawn;
    if (!dirty_ && frame == shown_) return false; // the screen already shows exactly this
    const TimePoint started = Clock::now();
    RenderDrawList(renderer_.get(), frame, engine_.store);
    SDL_RenderPresent(renderer_.get());
    const TimePoint presented = Clock::now();
    engine_.stats.render_time += presented - started;
    if (engine_.stats.frames_rendered++ == 0) {
        engine_.stats.first_present = presented;
        // The music (its output and the SoundFont) starts only now: on two cores its loading
        // would compete with the first frame. A melody asked for before waits for it.
        engine_.music.Start();
    }
    std::swap(frame, shown_);
    dirty_ = false;
    return engine_.screen.vsync;
}

} // namespace omega
