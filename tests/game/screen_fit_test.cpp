// The real game with the settings file the build ships (a 1024 x 768 window), on screens of
// several sizes and densities, each a virtual X server of its own: the window lies wholly on the
// screen with the game's aspect ratio, the menu and the quiz are drawn into it whole, and a click
// on the middle of each answer button picks that answer.
#include "desktop.h"
#include "game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kGameW = 1024, kGameH = 768; // the shipped settings
constexpr auto kFade = 1800ms;             // a fade takes 96 ticks, 1.44 s

struct Screen {
    int width, height, dpi;
    desktop::Geometry window; // where the window must open
};

std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.width << "x" << s.height << " at " << s.dpi << " dpi";
}

std::string ShippedSettings() {
    std::ifstream in(SHIPPED_SETUP, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenFit : public ::testing::TestWithParam<Screen> {
protected:
    // A point of the game's own W x H picture, on the screen.
    int ScreenX(double x) const { return window_.x + static_cast<int>(x * window_.width / kGameW); }
    int ScreenY(double y) const { return window_.y + static_cast<int>(y * window_.height / kGameH); }
    std::string MoveTo(double x, double y) const {
        return desktop::Shell("timeout 10 xdotool mousemove --sync " + std::to_string(ScreenX(x)) + " " +
                              std::to_string(ScreenY(y)));
    }
    desktop::Pixel At(const desktop::Screenshot& shot, double x, double y) const {
        return shot.At(ScreenX(x), ScreenY(y));
    }
    std::string Name(const std::string& what) const {
        const Screen& s = GetParam();
        return "fit-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-" + std::to_string(s.dpi) +
               "-" + what + ".png";
    }
    desktop::Geometry window_;
};

TEST_P(ScreenFit, TheWholeGameIsOnTheScreenAndEveryAnswerButtonTakesItsClick) {
    const Screen& screen = GetParam();
    desktop::VirtualScreen x_server(screen.width, screen.height, screen.dpi);
    ASSERT_TRUE(x_server.Running());
    game_run::GameFolder game(REAL_ENGINE);
    game.CopyGameData();
    const std::string settings = ShippedSettings();
    ASSERT_FALSE(settings.empty()) << SHIPPED_SETUP;
    game.Write("Setup.ini", settings);
    auto running = game.Launch(/*display=*/true);
    const std::string id = desktop::FindWindow("brenox");
    ASSERT_FALSE(id.empty()) << game.Read("stderr.txt");

    window_ = desktop::WindowGeometry(id);
    EXPECT_EQ(window_.x, screen.window.x);
    EXPECT_EQ(window_.y, screen.window.y);
    EXPECT_EQ(window_.width, screen.window.width);
    EXPECT_EQ(window_.height, screen.window.height);
    ASSERT_GT(window_.width, 0);
    EXPECT_GE(window_.x, 0);
    EXPECT_GE(window_.y, 0);
    EXPECT_LE(window_.x + window_.width, screen.width);
    EXPECT_LE(window_.y + window_.height, screen.height);

    std::this_thread::sleep_for(kFade); // the start screen fades into the menu
    const auto menu = desktop::TakeScreenshot(Name("menu"));
    ASSERT_FALSE(menu.Empty());
    // The menu's corners are its white background; its four icons are drawn at their places.
    for (const auto& [x, y] : {std::pair{2, 2}, {kGameW - 3, 2}, {2, kGameH - 3}, {kGameW - 3, kGameH - 3}})
        EXPECT_TRUE(At(menu, x, y).Near(255, 255, 255)) << x << "," << y;
    for (int i = 0; i < 4; ++i) {
        // Left of each icon's white symbol: its coloured tile.
        const desktop::Pixel tile = At(menu, 288 + 128 * i + 8, 384 + 32);
        EXPECT_GT(std::max({tile.r, tile.g, tile.b}) - std::min({tile.r, tile.g, tile.b}), 60) << "menu icon " << i + 1;
    }

    MoveTo(320, 416);
    desktop::Shell("xdotool click 1"); // "Играть"
    std::this_thread::sleep_for(kFade);
    const auto quiz = desktop::TakeScreenshot(Name("quiz"));
    ASSERT_FALSE(quiz.Empty());
    // Six answer buttons, 512 x 64, from the middle of the screen down; the five lamps below them.
    const auto middle = [](int i) { return std::pair{i <= 3 ? 256.0 : 768.0, 384 + 100.0 * ((i - 1) % 3) + 32}; };
    for (int i = 1; i <= 6; ++i) {
        const auto [x, y] = middle(i);
        EXPECT_FALSE(At(quiz, x - 200, y).Near(255, 255, 255)) << "answer button " << i;
    }
    const desktop::Pixel lamp_off = At(quiz, 512, kGameH - 64);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(At(quiz, 512 + 128 * (i - 3), kGameH - 64).Near(255, 255, 255)) << "lamp " << i;
    }

    for (int i = 1; i <= 6; ++i) {
        const auto [x, y] = middle(i);
        MoveTo(x, y);
        std::this_thread::sleep_for(1100ms); // the glow rises here and fades on the button left
        const auto hover = desktop::TakeScreenshot(Name("hover-" + std::to_string(i)));
        ASSERT_FALSE(hover.Empty());
        // The button's frame, left of its caption: lit under the pointer, alike on the five others.
        const auto frame = [&](int j) {
            const auto [bx, by] = middle(j);
            return At(hover, bx - 240, by);
        };
        const desktop::Pixel plain = frame(i % 6 + 1);
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(frame(j).Near(plain.r, plain.g, plain.b), i != j) << "pointer on button " << i << ", button " << j;
        desktop::Shell("xdotool click 1");
        std::this_thread::sleep_for(400ms);
        const auto answered = desktop::TakeScreenshot(Name("answered-" + std::to_string(i)));
        ASSERT_FALSE(answered.Empty());
        // An answer lights the lamps (green or red); the time running out would take 37.5 s.
        EXPECT_FALSE(At(answered, 512, kGameH - 64).Near(lamp_off.r, lamp_off.g, lamp_off.b))
            << "answer " << i << " was taken";
        std::this_thread::sleep_for(1200ms); // the lamps go out again
    }

    ASSERT_TRUE(desktop::AskWindowToClose(id));
    EXPECT_EQ(running->Wait(), 0) << game.Read("stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(Screen{1024, 600, 96, {112, 0, 800, 600}},    // a small laptop: scaled down
                      Screen{1366, 768, 96, {171, 0, 1024, 768}},   // as high as the window: moved down
                      Screen{1920, 1080, 96, {448, 136, 1024, 768}}, // room enough: as the game asks
                      Screen{1920, 1080, 192, {240, 0, 1440, 1080}}), // twice as dense: larger, fitted
    [](const auto& instance) {
        const Screen& s = instance.param;
        return std::to_string(s.width) + "x" + std::to_string(s.height) + "at" + std::to_string(s.dpi) + "dpi";
    });

} // namespace
