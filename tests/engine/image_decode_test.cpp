// Image files the engine refuses before decoding, and the decoders it uses instead of SDL_image's
// for JPEG and GIF: the game's own art must load exactly as it did.
#include "canvas.h"
#include "image.h"
#include "image_decode.h"
#include "textures.h"

#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace testing_canvas;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same pixels, byte for byte.
bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(a.pixels) + static_cast<std::ptrdiff_t>(y) * a.pitch,
                        static_cast<const std::uint8_t*>(b.pixels) + static_cast<std::ptrdiff_t>(y) * b.pitch,
                        static_cast<std::size_t>(a.w) * 4) != 0)
            return false;
    return true;
}

// What SDL_image made of a file, in the engine's pixel format.
omega::SurfacePtr ViaSdlImage(const fs::path& file) {
    omega::SurfacePtr raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return omega::SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

TEST(ImageDecode, TheGamesOwnArtDecodesAsSdlImageDecodedIt) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GAME_DIR) / "Data")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".JPG" && ext != ".GIF" && ext != ".gif") continue;
        const auto ours = omega::LoadRgbaImage(entry.path());
        const auto theirs = ViaSdlImage(entry.path());
        ASSERT_TRUE(ours && theirs) << entry.path();
        EXPECT_TRUE(SamePixels(*ours, *theirs)) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 30);
}

// A GIF written by giflib: w x h, colour index (x + y) % 4 of a four-colour table, optionally
// interlaced and with colour 2 marked transparent.
std::string MakeGif(int w, int h, bool interlaced, bool transparent) {
    const fs::path file = fs::temp_directory_path() / ("tarlin-gif-" + std::to_string(getpid()) + ".gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    EXPECT_NE(gif, nullptr);
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    if (transparent) {
        const GifByteType control[4] = {0x01, 0, 0, 2};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    std::vector<GifPixelType> row(static_cast<std::size_t>(w));
    const auto put = [&](int y) {
        for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y) % 4);
        EGifPutLine(gif, row.data(), w);
    };
    if (interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < h; y += step) put(y);
    } else {
        for (int y = 0; y < h; ++y) put(y);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    std::string bytes = Bytes(file);
    fs::remove(file);
    return bytes;
}

TEST(ImageDecode, GifRowsInterlacingAndTheTransparentColour) {
    for (const bool interlaced : {false, true}) {
        const auto r = omega::DecodeGif(MakeGif(5, 11, interlaced, true));
        ASSERT_TRUE(r.pixels) << r.error;
        ASSERT_EQ(r.pixels->width, 5);
        ASSERT_EQ(r.pixels->height, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::uint8_t* p = r.pixels->bytes.data() + (static_cast<std::size_t>(y) * 5 + static_cast<std::size_t>(x)) * 4;
                const int index = (x + y) % 4;
                const std::uint8_t want[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 255}};
                EXPECT_EQ(std::memcmp(p, want[index], 4), 0) << x << "," << y << (interlaced ? " interlaced" : "");
            }
    }
}

// Headers that state a huge size: refused from the header alone, before anything is allocated.
TEST(ImageDecode, HugeSizesAreRefusedFromTheHeader) {
    std::string gif_screen = MakeGif(4, 4, false, false);
    gif_screen[6] = gif_screen[7] = gif_screen[8] = gif_screen[9] = '\x75'; // 30069 x 30069
    std::string gif_frame = MakeGif(4, 4, false, false);
    const std::size_t desc = gif_frame.find('\x2C'); // the image descriptor: a small screen, a huge frame
    ASSERT_NE(desc, std::string::npos);
    gif_frame[desc + 5] = '\xD1';
    gif_frame[desc + 6] = '\x64'; // 25809 wide
    gif_frame[desc + 7] = '\x1C';
    gif_frame[desc + 8] = '\xCB'; // 51996 high
    std::string png = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s;
    png += "\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0"s; // 30000 x 30000 RGBA
    png += "\0\0\0\0"s;
    std::string jpeg = "\xFF\xD8\xFF\xC0\0\x11\x08\x75\x30\x75\x30\x03\x01\x22\0\x02\x11\x01\x03\x11\x01\xFF\xD9"s;
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = bmp[22] = '\x30';
    bmp[19] = bmp[23] = '\x75'; // 30000 x 30000
    std::string bmp_top_down = bmp;
    bmp_top_down[22] = '\xD0';
    bmp_top_down[23] = '\x8A';
    bmp_top_down[24] = bmp_top_down[25] = '\xFF'; // height -30000: rows run top-down
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"GIF screen", gif_screen}, {"GIF frame", gif_frame}, {"PNG", png},
                 {"JPEG", jpeg},             {"BMP", bmp},             {"BMP top-down", bmp_top_down}};
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        EXPECT_EQ(omega::DecodeRgbaImage(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find("beyond the size limit"), std::string::npos) << c.what << ": " << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    }
    EXPECT_TRUE(omega::ImageSizeAllowed(8192, 8192));
    EXPECT_FALSE(omega::ImageSizeAllowed(8193, 1));
    EXPECT_FALSE(omega::ImageSizeAllowed(1, 0));
}

// Every cut of a GIF and a JPEG, and every byte of their headers flipped: each loads or is
// refused, and a refusal says why.
TEST(ImageDecode, DamagedFilesLoadOrAreRefusedWithAReason) {
    const std::string gif = MakeGif(9, 7, true, false);
    const std::string jpeg = Bytes(fs::path(GAME_DIR) / "Data/GFX/1.JPG");
    ASSERT_GT(jpeg.size(), 200u);
    for (const std::string* file : {&gif, &jpeg}) {
        std::vector<std::string> damaged;
        for (std::size_t cut = 0; cut < file->size(); cut += file->size() / 97 + 1) damaged.push_back(file->substr(0, cut));
        for (std::size_t at = 0; at < std::min<std::size_t>(file->size(), 160); ++at) {
            std::string d = *file;
            d[at] = static_cast<char>(d[at] ^ 0xA5);
            damaged.push_back(d);
        }
        for (const std::string& d : damaged) {
            std::string error;
            const auto s = omega::DecodeRgbaImage(d, error);
            if (s) {
                EXPECT_TRUE(omega::ImageSizeAllowed(s->w, s->h));
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

class RefusedImages : public ScratchFolder {};

TEST_F(RefusedImages, GiveHandleZeroAndOneLineNamingTheFile) {
    std::string huge = MakeGif(4, 4, false, false);
    huge[6] = huge[7] = huge[8] = huge[9] = '\x75';
    std::ofstream("huge.GIF", std::ios::binary) << huge;
    std::ofstream("junk.JPG", std::ios::binary) << "not an image";
    omega::TextureStore store;
    for (const char* name : {"huge.GIF", "junk.JPG"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(store.Load(name, -1, 266), 0) << name;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(said.starts_with("OMEGA: image ")) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.LoadMask("huge.GIF"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("huge.GIF"), std::string::npos);
}

} // namespace
