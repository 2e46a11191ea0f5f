// Helpers for tests that drive real windows on the virtual X server: finding a window, reading
// the screen back, closing a window as a window manager does.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool Near(int red, int green, int blue, int tolerance = 8) const;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool Empty() const { return pixels.empty(); }
};

// A virtual X server of its own, for a test that needs a screen of a given size or density: it
// becomes this process's DISPLAY (so the programs the test starts use it) until it is destroyed.
class VirtualScreen {
public:
    VirtualScreen(int width, int height, int dpi = 96);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    bool Running() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string old_display_;
};

// A window's place and size on the screen, as the X server has it.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry WindowGeometry(const std::string& window);

// Output of a shell command.
std::string Shell(const std::string& command);

// The id of the first window whose name matches (waits until one exists); empty if none.
std::string FindWindow(const std::string& name_pattern);

// The whole screen, also saved as `file` for people to look at.
Screenshot TakeScreenshot(const std::string& file);

// Sends WM_DELETE_WINDOW, as a window manager's close button does.
bool AskWindowToClose(const std::string& window);

} // namespace desktop
