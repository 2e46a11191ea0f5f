#include "canvas.h"

#include <fstream>

namespace {

using namespace testing_canvas;

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

class Render : public ScratchFolder {
protected:
    Canvas canvas{64, 64};
    omega::DrawList list;
    void WhiteBackground() { list.Rect(0, 0, 64, 64, 0xFFFFFF, 255, 1); }
};

TEST_F(Render, SpriteIsStretchedOverItsRectangleAtItsAlpha) {
    SavePng(MakeImage(4, 4, [](int, int) { return kRed; }), "red.png");
    const auto tex = canvas.store.Load("red.png", -1, 266);
    WhiteBackground();
    list.Sprite(tex, 8, 8, 16, 16, 255, 0);     // opaque, stretched 4x
    list.Sprite(tex, 40, 8, 16, 16, 128, 0);    // half over white
    list.Sprite(tex, 8, 40, 16, 16, 300, 0);    // alpha above 255 is 255
    list.Sprite(tex, 40, 40, 16, 16, -20, 0);   // below 0 is 0: nothing
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(8, 8), kRed);
    EXPECT_EQ(canvas.At(23, 23), kRed);
    EXPECT_EQ(canvas.At(24, 24), kWhite) << "the rectangle ends at x + w";
    EXPECT_EQ(canvas.At(7, 7), kWhite);
    EXPECT_TRUE(Near(canvas.At(48, 16), {255, 127, 127, 255})) << canvas.At(48, 16);
    EXPECT_EQ(canvas.At(16, 48), kRed);
    EXPECT_EQ(canvas.At(48, 48), kWhite);
}

TEST_F(Render, MaskedTextureShowsOnlyWhereTheMaskIsWhite) {
    SavePng(MakeImage(4, 4, [](int, int) { return kRed; }), "red.png");
    SavePng(MakeImage(4, 4, [](int x, int) { return x < 2 ? kWhite : kBlack; }), "mask.png");
    ASSERT_TRUE(canvas.store.LoadMask("mask.png"));
    const auto tex = canvas.store.Load("red.png", -1, 330);
    WhiteBackground();
    list.Sprite(tex, 0, 0, 64, 64, 255, 0);
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(8, 32), kRed);
    EXPECT_EQ(canvas.At(56, 32), kWhite);
}

TEST_F(Render, WithARendererThePixelsGoToItAndComeBackFromTheFileWhenItLosesThem) {
    SavePng(MakeImage(4, 4, [](int, int) { return kRed; }), "red.png");
    SavePng(MakeImage(4, 4, [](int x, int) { return x < 2 ? kWhite : kBlack; }), "mask.png");
    canvas.store.SetRenderer(canvas.Renderer());
    ASSERT_TRUE(canvas.store.LoadMask("mask.png"));
    const auto tex = canvas.store.Load("red.png", -1, 330);
    canvas.store.FreeMask();
    EXPECT_EQ(canvas.store.Image(tex), nullptr) << "no decoded copy beside the texture";
    EXPECT_EQ(canvas.store.Size(tex), std::make_pair(4, 4));
    WhiteBackground();
    list.Sprite(tex, 0, 0, 64, 64, 255, 0);
    for (int pass = 0; pass < 2; ++pass) {
        canvas.Draw(list);
        EXPECT_EQ(canvas.At(8, 32), kRed) << "pass " << pass;
        EXPECT_EQ(canvas.At(56, 32), kWhite) << "pass " << pass << ": the mask still applies";
        canvas.store.DropTextures(); // as when the renderer's device is reset
    }
}

TEST_F(Render, SpriteRotatesAboutItsCentre) {
    // Left half red, right half blue; a quarter turn clockwise puts red on top.
    SavePng(MakeImage(8, 8, [](int x, int) { return x < 4 ? kRed : kBlue; }), "half.png");
    const auto tex = canvas.store.Load("half.png", -1, 266);
    WhiteBackground();
    list.Sprite(tex, 16, 16, 32, 32, 255, 90);
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(32, 20), kRed);
    EXPECT_EQ(canvas.At(32, 44), kBlue);
}

TEST_F(Render, RectangleOutlineIsOnePixelAndFillBlends) {
    WhiteBackground();
    list.Rect(10, 10, 20, 12, 0x0000FF, 255, 0);
    list.Rect(40, 40, 10, 10, 0x000000, 128, 1);
    canvas.Draw(list);
    for (auto [x, y] : {std::pair{10, 10}, {29, 10}, {10, 21}, {29, 21}, {20, 10}, {10, 15}})
        EXPECT_EQ(canvas.At(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(canvas.At(11, 11), kWhite) << "inside the outline";
    EXPECT_EQ(canvas.At(20, 15), kWhite);
    EXPECT_EQ(canvas.At(30, 22), kWhite) << "outside it";
    EXPECT_TRUE(Near(canvas.At(45, 45), {127, 127, 127, 255})) << canvas.At(45, 45);
    EXPECT_EQ(canvas.At(50, 50), kWhite);
}

TEST_F(Render, TextIsTintedAndItsMeasuredWidthIsItsDrawnWidth) {
    // Glyphs that fill their advance exactly, so the inked width equals the pen's advance.
    SavePng(MakeImage(16, 8, [](int, int) { return kWhite; }), "atlas.png");
    std::ofstream("font.ofi") << "omega-font 1\nline-height 8\n65 0 0 4 8 0 0 4\n66 4 0 6 8 0 0 6\n";
    const auto font = canvas.store.LoadFont("atlas.png", "font.ofi", -1, 266);
    ASSERT_GT(font, 0);
    WhiteBackground();
    const std::string text = "AB?A"; // '?' has no glyph: skipped
    list.Text(font, 5, 20, text, 2.0f, 1.0f, 255, 0x00A000);
    canvas.Draw(list);

    const float width = omega::TextWidth(*canvas.store.Font(font), text, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(width, (4 + 1 + 6 + 1 + 4 + 1) * 2.0f);
    int first = -1, last = -1;
    for (int x = 0; x < 64; ++x)
        if (canvas.At(x, 24) != kWhite) {
            EXPECT_EQ(canvas.At(x, 24), (Rgba{0, 0xA0, 0, 255})) << x;
            if (first < 0) first = x;
            last = x;
        }
    EXPECT_EQ(first, 5);
    // The last glyph ends one step short of the pen's end.
    EXPECT_EQ(last + 1, 5 + static_cast<int>(width) - 2);
    EXPECT_EQ(canvas.At(20, 19), kWhite) << "top of the text at y";
    EXPECT_NE(canvas.At(20, 20), kWhite);
    EXPECT_NE(canvas.At(20, 35), kWhite) << "8 pixels at scale 2";
    EXPECT_EQ(canvas.At(20, 36), kWhite);
}

TEST_F(Render, UnknownHandlesAndNonsenseDrawNothing) {
    WhiteBackground();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    list.Sprite(0, 0, 0, 64, 64, 255, 0);
    list.Sprite(99, 0, 0, 64, 64, 255, 0);
    list.Sprite(-1, 0, 0, 64, 64, 255, 0);
    list.Text(5, 0, 0, "text", 1, 0, 255, 0);
    list.Rect(nan, 0, 64, 64, 0, 255, 1);
    list.Rect(0, 0, inf, 64, 0, 255, 1);
    list.Rect(0, 0, 64, 64, 0, 0, 1); // alpha 0
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(32, 32), kWhite);
}

TEST(DrawListCompare, IdenticalFramesCompareEqualAndAnyChangeShows) {
    const auto frame = [](float x, const char* text) {
        omega::DrawList l;
        l.Rect(0, 0, 800, 600, 0xFFFFFF, 255, 1);
        l.Sprite(3, x, 10, 32, 32, 255, 0);
        l.Text(1, 10, 10, text, 0.8f, 0, 225, 0x110101);
        return l;
    };
    EXPECT_EQ(frame(1, "abc"), frame(1, "abc"));
    EXPECT_NE(frame(1, "abc"), frame(2, "abc"));
    EXPECT_NE(frame(1, "abc"), frame(1, "abd"));
    omega::DrawList reused = frame(5, "xyz");
    reused.Clear();
    reused.Rect(0, 0, 800, 600, 0xFFFFFF, 255, 1);
    reused.Sprite(3, 1, 10, 32, 32, 255, 0);
    reused.Text(1, 10, 10, "abc", 0.8f, 0, 225, 0x110101);
    EXPECT_EQ(reused, frame(1, "abc")) << "a cleared list is like a new one";
}

} // namespace
