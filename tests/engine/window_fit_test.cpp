// Where the window opens: as asked when the desktop shows it whole, otherwise scaled to fit and
// centred in the usable area; larger on a dense display.
#include "display_scale.h"
#include "window_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace omega {
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.w << "x" << b.h << "+" << b.x << "+" << b.y;
}
} // namespace omega

namespace {

using omega::Box;
using omega::DisplayScale;
using omega::FitWindow;

struct FitCase {
    const char* what;
    int w, h;
    std::optional<std::pair<int, int>> at;
    Box usable;
    double scale;
    std::optional<Box> expected;
};

TEST(WindowFit, OpensAsAskedWhenItFitsElseScaledDownAndCentred) {
    const FitCase cases[] = {
        // The game centres itself: ((desktop - W) / 2, (desktop - H) / 2 - 20).
        {"800 x 600 on 1024 x 768: as today", 800, 600, std::pair{112, 64}, {0, 0, 1024, 768}, 1, std::nullopt},
        {"1024 x 768 on 1920 x 1080", 1024, 768, std::pair{448, 136}, {0, 0, 1920, 1080}, 1, std::nullopt},
        {"centred, fits", 1024, 768, std::nullopt, {0, 0, 1280, 800}, 1, std::nullopt},
        {"exactly the usable area", 1024, 768, std::pair{0, 0}, {0, 0, 1024, 768}, 1, std::nullopt},
        {"1024 x 768 on 1366 x 768: only the place moves", 1024, 768, std::pair{171, -20}, {0, 0, 1366, 768}, 1,
         Box{171, 0, 1024, 768}},
        {"1024 x 768 on 1024 x 600: height limits", 1024, 768, std::pair{0, -104}, {0, 0, 1024, 600}, 1,
         Box{112, 0, 800, 600}},
        {"a panel at the top", 1024, 768, std::pair{171, -20}, {0, 32, 1366, 736}, 1, Box{192, 32, 981, 736}},
        {"past the right edge only", 800, 600, std::pair{300, 10}, {0, 0, 1024, 768}, 1, Box{112, 84, 800, 600}},
        {"width limits", 1600, 600, std::nullopt, {0, 0, 1024, 768}, 1, Box{0, 192, 1024, 384}},
        {"a second display to the right", 1024, 768, std::pair{1500, -50}, {1280, 0, 1024, 600}, 1,
         Box{1392, 0, 800, 600}},
        {"odd sizes round, never past the edge", 801, 599, std::nullopt, {0, 0, 640, 480}, 1, Box{0, 0, 640, 479}},
        {"dense display, too tall when doubled", 800, 600, std::pair{560, 240}, {0, 0, 1920, 1080}, 2,
         Box{240, 0, 1440, 1080}},
        {"dense display: centred, the asked place was for the smaller window", 640, 480, std::pair{0, 0}, {0, 0, 1920, 1080}, 2,
         Box{320, 60, 1280, 960}},
        {"dense display, 1.5", 1024, 768, std::nullopt, {0, 0, 2560, 1440}, 1.5, Box{512, 144, 1536, 1152}},
        {"a huge scale is clamped by the desktop", 1024, 768, std::nullopt, {0, 0, 1920, 1080}, 1e12,
         Box{240, 0, 1440, 1080}},
        {"a scale below 1 is ignored", 800, 600, std::pair{112, 64}, {0, 0, 1024, 768}, 0.5, std::nullopt},
        {"no usable area known: as asked", 1024, 768, std::pair{0, -104}, {0, 0, 0, 0}, 1, std::nullopt},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitWindow(c.w, c.h, c.at, c.usable, c.scale), c.expected) << c.what;
    }
}

TEST(WindowFit, AFittedWindowKeepsTheGamesAspectRatio) {
    for (const Box usable : {Box{0, 0, 1024, 600}, Box{0, 0, 1366, 738}, Box{0, 0, 700, 900}, Box{0, 0, 333, 1000}}) {
        const auto box = FitWindow(1024, 768, std::nullopt, usable, 1);
        ASSERT_TRUE(box.has_value());
        EXPECT_LE(box->w, usable.w);
        EXPECT_LE(box->h, usable.h);
        EXPECT_TRUE(box->w == usable.w || box->h == usable.h) << "as large as the desktop allows";
        EXPECT_NEAR(static_cast<double>(box->w) / box->h, 4.0 / 3.0, 1.0 / box->h) << *box;
    }
}

TEST(WindowFit, DisplayScaleFromDotsPerInch) {
    const struct {
        float dpi;
        double scale;
    } cases[] = {
        {96, 1},     {100, 1},   {110, 1}, // a plain desktop, and readings near it
        {119, 1},    {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2}, {200, 2}, {288, 3},
        {0, 1},      {-96, 1},   {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1}, {1e9f, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayScale(c.dpi), c.scale) << c.dpi;
}

TEST(WindowFit, TheDesktopsScaleFromItsXResources) {
    const struct {
        const char* resources;
        float dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120", 120},
        {"Xft.antialias:\t1\n", 0},
        {"", 0},
        {"Xft.dpi:\tbig\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"MyXft.dpi:\t192\n", 0}, // another program's resource
    };
    for (const auto& c : cases) EXPECT_EQ(omega::XftDpi(c.resources), c.dpi) << c.resources;
}

} // namespace
