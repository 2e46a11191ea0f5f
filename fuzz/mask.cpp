// A mask file of any bytes over an image: the first two bytes give the image's size (1 to 256 on
// each side), the rest is the mask file, stretched over the image when its size differs.
#include "image.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int w = data[0] + 1, h = data[1] + 1;
    std::string error;
    const omega::SurfacePtr mask =
        omega::DecodeRgbaImage(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), error);
    if (!mask) return 0;
    omega::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!image) std::abort();
    std::memset(image->pixels, 0xFF, static_cast<std::size_t>(image->pitch) * static_cast<std::size_t>(h));
    omega::ApplyMask(*image, *mask);
    return 0;
}
