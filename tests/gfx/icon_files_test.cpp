// The program's icon as the build rendered it for the desktop: each size square, the tile opaque
// and orange, the corners around its rounded edge clear.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgba {
    int r, g, b, a;
};

Rgba At(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(IconFiles, EachSizeIsASquareOrangeTileWithClearCorners) {
    for (const int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::filesystem::path file = std::filesystem::path(TARLIN_ICON_DIR) / std::to_string(size) / "tarlin.png";
        Surface raw(IMG_Load(file.c_str()));
        ASSERT_TRUE(raw) << file << ": " << IMG_GetError();
        Surface s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, size);
        EXPECT_EQ(s->h, size);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(At(s.get(), x, y).a, 0) << "corner " << x << "," << y;
        const Rgba tile = At(s.get(), size / 8, size / 2); // left of the notes, on the tile
        EXPECT_EQ(tile.a, 255);
        EXPECT_GT(tile.r, 200);
        EXPECT_LT(tile.b, 150);
        const Rgba note = At(s.get(), size * 22 / 64, size * 45 / 64); // the first note's head
        EXPECT_GT(note.r + note.g + note.b, 3 * 240) << "white";
    }
}

} // namespace
