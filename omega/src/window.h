#pragma once

#include "engine.h"
#include "loop.h"
#include "sdl_ptr.h"

#include <optional>
#include <string>
#include <utility>

namespace omega {

// The real window: SDL window and renderer, events into Input, frames drawn from the draw list.
class Window final : public LoopHost {
public:
    explicit Window(Engine& engine) : engine_(engine) {}
    ~Window() override;

    // Opens the window as the engine's options say; on failure returns false with a reason.
    bool Open(std::string& error);
    Nanos FramePeriod() const;

    void SetTitle(const std::string& caption_1251);
    void SetPosition(std::int32_t x, std::int32_t y);
    void ShowCursor(bool show);

    TimePoint Now() override { return Clock::now(); }
    void SleepUntil(TimePoint when) override;
    bool PumpEvents() override;
    void BeginTick() override { engine_.input.BeginTick(); }
    bool DrawFrame() override;

private:
    void HandleWindowEvent(const SDL_WindowEvent& e);
    // Where the system says the pointer is, in game pixels; nothing when it is off the window.
    std::optional<std::pair<float, float>> SystemPointer() const;

    Engine& engine_;
    WindowPtr window_;
    RendererPtr renderer_;
    DrawList shown_;      // the frame on screen now
    bool dirty_ = true;   // the screen must be rendered again even if the frame is unchanged
    bool pointer_seen_ = false; // SDL has had a motion event, so its own pointer position is right
};

} // namespace omega
