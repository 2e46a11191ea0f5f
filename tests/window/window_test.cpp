// The engine in a real window under Xvfb: the probe program draws a known picture through the
// library, xdotool clicks and types into it, a screenshot is read back, and the window is closed
// the way a window manager closes it.
#include <SDL.h>
#include <SDL_image.h>
#include "desktop.h"
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the fixtures the probe loads: a red image and a font of solid blocks.
void WriteFixtures(const fs::path& dir) {
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    IMG_SavePNG(red, (dir / "red.png").c_str());
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 255, 255, 255));
    IMG_SavePNG(red, (dir / "atlas.png").c_str());
    SDL_FreeSurface(red);
    std::ofstream(dir / "blocks.ofi") << "omega-font 1\nline-height 8\n65 0 0 8 8 0 0 8\n66 0 0 8 8 0 0 8\n";
}

// One run of the probe, its output gathered in a file.
class Probe {
public:
    Probe(const fs::path& dir, std::vector<std::string> args, bool with_display = true) : out_(dir / "out.txt") {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(3);
            std::FILE* out = std::freopen("out.txt", "w", stdout);
            std::FILE* err = std::freopen("err.txt", "w", stderr);
            if (out == nullptr || err == nullptr) _exit(3);
            if (!with_display) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            std::vector<char*> argv;
            std::string exe = PROBE_EXE;
            argv.push_back(exe.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(4);
        }
    }
    ~Probe() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Output() const { return Slurp(out_); }
    // Waits for the output to hold `line` `count` times (the wait is for correctness, not speed).
    bool WaitFor(const std::string& line, int count = 1, std::chrono::milliseconds limit = 10s) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Count(line) >= count) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    int Count(const std::string& line) const {
        std::istringstream in(Output());
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == line;
        return n;
    }
    int Wait(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    fs::path out_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        dir_ = fs::temp_directory_path() / ("omega-window-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFixtures(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string FindWindow() const { return desktop::FindWindow("OMEGA"); }
    static void Close(const std::string& window) { ASSERT_TRUE(desktop::AskWindowToClose(window)); }
    fs::path dir_;
};

using desktop::Shell;

TEST_F(WindowTest, DrawsReadsInputAndClosesLikeTheGameExpects) {
    Probe probe(dir_, {OMEGA_LIB});
    ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output() << Slurp(dir_ / "err.txt");
    EXPECT_EQ(probe.Count("init 1 1"), 1) << "texture and font handles: " << probe.Output();
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Shell("xdotool getwindowname " + window), "Проба OMEGA\n") << "title in UTF-8";

    // The window sits at (10, 20) on the screen; the picture is at its own coordinates.
    const auto shot = desktop::TakeScreenshot("window-probe.png");
    ASSERT_FALSE(shot.Empty());
    const auto at = [&](int x, int y) { return shot.At(10 + x, 20 + y); };
    EXPECT_TRUE(at(5, 5).Near(255, 255, 255));
    EXPECT_TRUE(at(50, 50).Near(255, 0, 0)) << "the sprite";
    EXPECT_TRUE(at(120, 40).Near(0, 0, 255)) << "the outline's left edge";
    EXPECT_TRUE(at(150, 40).Near(255, 255, 255)) << "inside the outline";
    EXPECT_TRUE(at(220, 40).Near(0, 192, 0)) << "the filled rectangle";
    EXPECT_TRUE(at(25, 125).Near(255, 0, 255)) << "the text, tinted";
    EXPECT_TRUE(at(45, 130).Near(255, 0, 255)) << "its second letter";
    EXPECT_TRUE(at(55, 130).Near(255, 255, 255)) << "and no third";

    Shell("xdotool mousemove --sync " + std::to_string(10 + 100) + " " + std::to_string(20 + 50) + " click 1");
    EXPECT_TRUE(probe.WaitFor("mouse 1 100 50")) << "left button is 1: " << probe.Output();
    Shell("xdotool mousemove --sync 40 220 click 3");
    EXPECT_TRUE(probe.WaitFor("mouse 0 30 200")) << "right button is 0: " << probe.Output();

    Shell("xdotool windowfocus --sync " + window);
    const struct {
        const char* keys; // xdotool names
        std::vector<int> codes;
    } keys[] = {
        {"a", {65}},          {"z", {90}},           {"0", {48}},          {"1", {49}},
        {"KP_Insert", {96}},  {"KP_End", {97}},      {"Return", {13}},     {"KP_Enter", {13}},
        {"Escape", {27}},     {"BackSpace", {8}},    {"Tab", {9}},         {"space", {32}},
        {"Delete", {46}},     {"shift+a", {16, 65}}, {"Control_L", {17}},  {"Alt_L", {18}},
        {"Left", {37}},       {"Up", {38}},          {"Right", {39}},      {"Down", {40}},
        {"F1", {112}},        {"F12", {123}},        {"semicolon", {186}}, {"equal", {187}},
        {"comma", {188}},     {"minus", {189}},      {"period", {190}},    {"slash", {191}},
        {"grave", {192}},     {"bracketleft", {219}}, {"backslash", {220}}, {"bracketright", {221}},
        {"apostrophe", {222}},
    };
    for (const auto& k : keys) {
        std::vector<int> before;
        for (int code : k.codes) before.push_back(probe.Count("key " + std::to_string(code)));
        Shell(std::string("xdotool key ") + k.keys);
        for (std::size_t i = 0; i < k.codes.size(); ++i)
            EXPECT_TRUE(probe.WaitFor("key " + std::to_string(k.codes[i]), before[i] + 1))
                << k.keys << " should give " << k.codes[i];
    }

    // A key held long enough to auto-repeat is one press.
    Shell("xdotool keydown b && sleep 0.7 && xdotool keyup b && sleep 0.2");
    EXPECT_TRUE(probe.WaitFor("key 66"));
    EXPECT_EQ(probe.Count("key 66"), 1);

    Close(window);
    EXPECT_TRUE(probe.WaitFor("quit")) << "the quit procedure runs when the window closes";
    EXPECT_EQ(probe.Wait(), 0) << Slurp(dir_ / "err.txt");
}

TEST_F(WindowTest, FullScreenScalesThePictureAndMapsTheMouseBack) {
    // 320 x 300 on the 800 x 600 screen: twice the size, with black bars 80 pixels wide.
    Probe probe(dir_, {OMEGA_LIB, "--fullscreen", "320", "300"});
    ASSERT_TRUE(probe.WaitFor("ready")) << Slurp(dir_ / "err.txt");
    const std::string window = FindWindow();
    std::this_thread::sleep_for(300ms); // let the server settle the full-screen size
    const auto shot = desktop::TakeScreenshot("window-fullscreen.png");
    ASSERT_EQ(shot.width, 800);
    const auto at = [&](int x, int y) { return shot.At(x, y); };
    EXPECT_TRUE(at(40, 300).Near(0, 0, 0)) << "left bar";
    EXPECT_TRUE(at(760, 300).Near(0, 0, 0)) << "right bar";
    EXPECT_TRUE(at(90, 10).Near(255, 255, 255)) << "the picture starts at x = 80";
    EXPECT_TRUE(at(80 + 2 * 50, 2 * 50).Near(255, 0, 0)) << "the sprite, scaled";

    Shell("xdotool mousemove --sync " + std::to_string(80 + 2 * 100) + " " + std::to_string(2 * 50) + " click 1");
    EXPECT_TRUE(probe.WaitFor("mouse 1 100 50")) << probe.Output();
    Close(window);
    EXPECT_EQ(probe.Wait(), 0) << Slurp(dir_ / "err.txt");
}

TEST_F(WindowTest, AResizedWindowScalesThePictureAndTheMouse) {
    Probe probe(dir_, {OMEGA_LIB});
    ASSERT_TRUE(probe.WaitFor("ready")) << Slurp(dir_ / "err.txt");
    const std::string window = FindWindow();
    Shell("xdotool windowsize --sync " + window + " 640 480");
    std::this_thread::sleep_for(300ms); // the next frames, rendered at the new size
    const auto shot = desktop::TakeScreenshot("window-resized.png");
    const auto at = [&](int x, int y) { return shot.At(10 + x, 20 + y); };
    EXPECT_TRUE(at(2 * 50, 2 * 50).Near(255, 0, 0)) << "the sprite, twice the size";
    EXPECT_TRUE(at(2 * 220, 2 * 40).Near(0, 192, 0)) << "the filled rectangle";
    EXPECT_TRUE(at(2 * 300, 2 * 200).Near(255, 255, 255));
    Shell("xdotool mousemove --sync " + std::to_string(10 + 2 * 100) + " " + std::to_string(20 + 2 * 50) + " click 1");
    EXPECT_TRUE(probe.WaitFor("mouse 1 100 50")) << probe.Output();
    Close(window);
    EXPECT_EQ(probe.Wait(), 0) << Slurp(dir_ / "err.txt");
}

TEST_F(WindowTest, APointerAlreadyOverTheWindowClicksWhereItIsWithoutMoving) {
    // Wherever the pointer rests (the virtual server puts it back in the middle of its screen
    // whenever its last client leaves), a 640 x 480 window at (10, 20) opens over it.
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(Shell("xdotool getmouselocation").c_str(), "x:%d y:%d", &x, &y), 2);
    ASSERT_TRUE(x >= 10 && x < 650 && y >= 20 && y < 500) << x << "," << y;
    Probe probe(dir_, {OMEGA_LIB, "640", "480"});
    ASSERT_TRUE(probe.WaitFor("ready")) << Slurp(dir_ / "err.txt");
    const std::string at = std::to_string(x - 10) + " " + std::to_string(y - 20);
    EXPECT_EQ(probe.Count("pointer " + at), 1) << "known from the first tick: " << probe.Output();
    Shell("xdotool click 1");
    EXPECT_TRUE(probe.WaitFor("mouse 1 " + at)) << probe.Output();
    Close(FindWindow());
    EXPECT_EQ(probe.Wait(), 0) << Slurp(dir_ / "err.txt");
}

TEST_F(WindowTest, WithoutADisplayItSaysWhyAndExitsWithOne) {
    Probe probe(dir_, {OMEGA_LIB}, /*with_display=*/false);
    EXPECT_EQ(probe.Wait(), 1);
    EXPECT_NE(Slurp(dir_ / "err.txt").find("cannot open the game window"), std::string::npos)
        << Slurp(dir_ / "err.txt");
    EXPECT_EQ(probe.Count("init 1 1"), 0) << "the init procedure never ran";
}

} // namespace
