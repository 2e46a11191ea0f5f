#include "font.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHeader = "omega-font 1\nline-height 30\n";

TEST(FontParse, ReadsGlyphsCommentsAndCrLf) {
    const auto r = omega::ParseFont("# a test font\r\n\r\nomega-font 1\r\nline-height 30\r\n"
                                    "65 0 0 8 10 0.5 -2 9.25\r\n"
                                    "  # indented comment\n"
                                    "32\t0 0 0 0 0 0 4\n"
                                    "255 8 0 8 10 0 0 8",
                                    16, 16);
    ASSERT_TRUE(r.metrics) << r.error;
    EXPECT_FLOAT_EQ(r.metrics->line_height, 30);
    const omega::Glyph& a = r.metrics->glyphs['A'];
    EXPECT_TRUE(a.present);
    EXPECT_EQ(a.w, 8);
    EXPECT_EQ(a.h, 10);
    EXPECT_FLOAT_EQ(a.x_offset, 0.5f);
    EXPECT_FLOAT_EQ(a.y_offset, -2);
    EXPECT_FLOAT_EQ(a.advance, 9.25f);
    EXPECT_TRUE(r.metrics->glyphs[' '].present);
    EXPECT_TRUE(r.metrics->glyphs[255].present);
    EXPECT_FALSE(r.metrics->glyphs['B'].present);
}

TEST(FontParse, RejectsDamagedDescriptions) {
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no magic", "line-height 30\n65 0 0 8 8 0 0 8\n"},
        {"other version", "omega-font 2\nline-height 30\n"},
        {"no line height", "omega-font 1\n"},
        {"zero line height", "omega-font 1\nline-height 0\n"},
        {"line height twice", std::string(kHeader) + "line-height 20\n"},
        {"glyph before line height", "omega-font 1\n65 0 0 8 8 0 0 8\nline-height 30\n"},
        {"seven fields", std::string(kHeader) + "65 0 0 8 8 0 8\n"},
        {"nine fields", std::string(kHeader) + "65 0 0 8 8 0 0 8 1\n"},
        {"code above 255", std::string(kHeader) + "256 0 0 8 8 0 0 8\n"},
        {"negative code", std::string(kHeader) + "-1 0 0 8 8 0 0 8\n"},
        {"not a number", std::string(kHeader) + "65 0 0 8 eight 0 0 8\n"},
        {"trailing junk", std::string(kHeader) + "65 0 0 8 8 0 0 8px\n"},
        {"fractional rectangle", std::string(kHeader) + "65 0 0 8.5 8 0 0 8\n"},
        {"negative size", std::string(kHeader) + "65 0 0 -8 8 0 0 8\n"},
        {"right of the atlas", std::string(kHeader) + "65 60 0 8 8 0 0 8\n"},
        {"below the atlas", std::string(kHeader) + "65 0 57 8 8 0 0 8\n"},
        // x + w and y + h wrap around in 32 bits to a small or negative sum
        {"x at the largest int", std::string(kHeader) + "65 2147483647 0 8 8 0 0 8\n"},
        {"y at the largest int", std::string(kHeader) + "65 0 2147483647 8 8 0 0 8\n"},
        {"size at the largest int", std::string(kHeader) + "65 1 1 2147483647 2147483647 0 0 8\n"},
        {"negative advance", std::string(kHeader) + "65 0 0 8 8 0 0 -1\n"},
        {"an advance no line of text could sum", std::string(kHeader) + "65 0 0 8 8 0 0 6.2e35\n"},
        {"an offset past any atlas", std::string(kHeader) + "65 0 0 8 8 70000 0 8\n"},
        {"infinite offset", std::string(kHeader) + "65 0 0 8 8 inf 0 8\n"},
        {"code twice", std::string(kHeader) + "65 0 0 8 8 0 0 8\n65 8 0 8 8 0 0 8\n"},
    };
    for (const auto& c : cases) {
        const auto r = omega::ParseFont(c.text, 64, 64);
        EXPECT_FALSE(r.metrics) << c.why;
        EXPECT_FALSE(r.error.empty()) << c.why;
    }
}

TEST(FontLayout, WidthIsThePenAdvanceOfDrawnGlyphsOnly) {
    const auto r = omega::ParseFont(std::string(kHeader) + "65 0 0 8 10 1 2 9\n66 8 0 6 10 0 0 7\n",
                                    64, 64);
    ASSERT_TRUE(r.metrics);
    const auto& f = *r.metrics;
    std::vector<std::pair<float, float>> placed;
    const float pen = omega::LayOutText(f, "A?B", 10, 20, 2.0f, 0.5f,
                                        [&](const omega::Glyph&, float x, float y) { placed.emplace_back(x, y); });
    ASSERT_EQ(placed.size(), 2u) << "the code with no glyph is skipped";
    EXPECT_FLOAT_EQ(placed[0].first, 10 + 1 * 2.0f);
    EXPECT_FLOAT_EQ(placed[0].second, 20 + 2 * 2.0f);
    EXPECT_FLOAT_EQ(placed[1].first, 10 + (9 + 0.5f) * 2.0f); // no advance for the skipped code
    EXPECT_FLOAT_EQ(pen, (9 + 0.5f + 7 + 0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(omega::TextWidth(f, "A?B", 2.0f, 0.5f), pen);
    EXPECT_FLOAT_EQ(omega::TextWidth(f, "", 1.0f, 3.0f), 0);
    EXPECT_FLOAT_EQ(omega::TextWidth(f, "\x01\x02", 1.0f, 3.0f), 0);
}

} // namespace
