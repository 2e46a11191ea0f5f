#include "desktop.h"

#include <SDL.h>
#include <SDL_image.h>
// Xlib last: its macros clash with names in other headers.
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace desktop {

bool Pixel::Near(int red, int green, int blue, int tolerance) const {
    return std::abs(r - red) < tolerance && std::abs(g - green) < tolerance &&
           std::abs(b - blue) < tolerance;
}

VirtualScreen::VirtualScreen(int width, int height, int dpi) {
    if (const char* d = std::getenv("DISPLAY")) old_display_ = d;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]), dots = std::to_string(dpi);
        // -noreset: the server keeps its state (and the pointer where it was) between clients.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-dpi", dots.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ < 0 || number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

VirtualScreen::~VirtualScreen() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (old_display_.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", old_display_.c_str(), 1);
}

Geometry WindowGeometry(const std::string& window) {
    // "xwininfo" gives the place on the root window ("Absolute upper-left X:  112").
    std::istringstream info(Shell("xwininfo -id " + window));
    Geometry g;
    for (std::string line; std::getline(info, line);) {
        const auto value = [&](const std::string& label, int& out) {
            const auto at = line.find(label);
            if (at != std::string::npos) out = std::atoi(line.c_str() + at + label.size());
        };
        value("Absolute upper-left X:", g.x);
        value("Absolute upper-left Y:", g.y);
        value("Width:", g.width);
        value("Height:", g.height);
    }
    return g;
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    return out;
}

std::string FindWindow(const std::string& name_pattern) {
    const std::string ids = Shell("timeout 20 xdotool search --sync --name '" + name_pattern + "' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

Screenshot TakeScreenshot(const std::string& file) {
    Screenshot shot;
    const std::string path = std::filesystem::absolute(file).string();
    if (std::system(("import -window root " + path).c_str()) != 0) return shot;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) return shot;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    shot.width = s->w;
    shot.height = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            shot.pixels.push_back({p[0], p[1], p[2]});
        }
    SDL_FreeSurface(s);
    return shot;
}

bool AskWindowToClose(const std::string& window) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr || window.empty()) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::stoul(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}

} // namespace desktop
