// Image files as bytes: the size a header states, and the decoders the engine trusts with a
// damaged or hostile file (libjpeg-turbo and giflib, driven here). Pure functions, no SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace omega {

// The largest side the engine decodes: far beyond the game's own art (512 pixels at most), small
// enough that no file can make it allocate more than 256 MB for one image.
constexpr std::int64_t kMaxImageSide = 8192;

enum class ImageFormat { kJpeg, kGif, kPng, kBmp };

struct ImageHeader {
    ImageFormat format;
    std::int64_t width = 0, height = 0; // as the header states them, before any check
};

// Recognises the format by its first bytes and reads the stated size without decoding anything;
// nullopt for anything else (or a header cut short).
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes);

// True for a size the engine will decode: each side 1 to kMaxImageSide.
bool ImageSizeAllowed(std::int64_t width, std::int64_t height);

// True when every chunk of a PNG lies inside the bytes, up to its end chunk. libpng, given a
// chunk that claims more bytes than the file has, reads on past the end for a long time.
bool PngChunksWhole(std::string_view bytes);

// 32-bit pixels, bytes R, G, B, A, row after row.
struct RgbaPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

// A decode gives the pixels or says why not.
struct DecodeResult {
    std::optional<RgbaPixels> pixels;
    std::string error;
};

// A baseline or progressive JPEG, grey or colour, opaque.
DecodeResult DecodeJpeg(std::string_view bytes);
// The first frame of a GIF at its own size, as it has always been loaded; the colour marked
// transparent is clear. Later frames are never read.
DecodeResult DecodeGif(std::string_view bytes);

} // namespace omega
