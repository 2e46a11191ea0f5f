#include "Platform.h"
#include "Random.h"
#include "Setup.h"
#include "in_process.h"
#include "u_Start.h"

#include <set>

namespace {

std::int32_t g_desktop_w = 0, g_desktop_h = 0;
std::string g_queries;

std::int32_t FakeMetrics(std::int32_t index) {
    g_queries += index == os::SM_CXSCREEN ? "w" : "h";
    return index == os::SM_CXSCREEN ? g_desktop_w : g_desktop_h;
}

class Centring : public InProcess {
protected:
    void SetUp() override {
        InProcess::SetUp();
        saved_ = os::GetSystemMetrics;
        os::GetSystemMetrics = FakeMetrics;
        FullScreen = false;
    }
    void TearDown() override {
        os::GetSystemMetrics = saved_;
        InProcess::TearDown();
    }
    std::int32_t (*saved_)(std::int32_t) = nullptr;
};

TEST_F(Centring, WindowPositionsForDesktopAndWindowSizes) {
    const struct {
        int desktop_w, desktop_h, w, h;
        const char* position;
    } cases[] = {
        {1024, 768, 800, 600, "112 64"},
        {799, 600, 800, 600, "0 -20"},   // -1 div 2 truncates toward zero
        {800, 600, 802, 600, "-1 -20"},  // -2 div 2
        {800, 600, 800, 600, "0 -20"},   // as large as the desktop
        {1920, 1080, 1024, 768, "448 136"},
        {640, 480, 800, 600, "-80 -80"},  // larger than the desktop: not clamped
        {0, 0, 800, 601, "-400 -320"},    // desktop unknown
        // The extremes of 32 bits (only set directly: the settings never give a size below 1).
        {0, 0, -2147483647 - 1, -2147483647 - 1, "1073741824 1073741804"},
        {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1, "2147483647 2147483627"},
        {-2147483647 - 1, 0, 2147483647, 2147483647, "-2147483647 -1073741843"},
    };
    for (const auto& c : cases) {
        g_desktop_w = c.desktop_w;
        g_desktop_h = c.desktop_h;
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        g_queries.clear();
        Trace().clear();
        CentreWindow();
        ASSERT_EQ(Trace().size(), 1u);
        EXPECT_EQ(Trace()[0], std::string("OE_SetWndPosition ") + c.position)
            << c.desktop_w << "x" << c.desktop_h << " / " << c.w << "x" << c.h;
        EXPECT_EQ(g_queries, "hw") << "the height is asked first";
    }
}

TEST_F(Centring, FullScreenLeavesThePositionAlone) {
    FullScreen = true;
    g_queries.clear();
    CentreWindow();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(g_queries, "");
}

TEST(RandomNumbers, SeededSequencesRepeatAndStayInRange) {
    Randomize(12345);
    std::vector<std::int32_t> first;
    for (int i = 0; i < 200; ++i) first.push_back(Random(50));
    Randomize(12345);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t r = Random(50);
        EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 50);
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 40u) << "200 draws reach most of the fifty values";
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

} // namespace
