#pragma once

#include "sdl_ptr.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace omega {

// Loads JPEG, GIF (its first frame), PNG or BMP as 32-bit RGBA (bytes R, G, B, A). A file that
// does not load (missing, damaged, of another format, or larger than kMaxImageSide on a side,
// checked before decoding) gives null and one line on standard error naming it.
SurfacePtr LoadRgbaImage(const std::filesystem::path& file);
// The same from the file's bytes, quietly: null with the reason in `error`.
SurfacePtr DecodeRgbaImage(std::string_view bytes, std::string& error);

// Makes every pixel of colour 0xRRGGBB fully transparent.
void ApplyColourKey(SDL_Surface& image, std::uint32_t colour);

// Multiplies the image's alpha by the mask's luminance (white opaque, black clear); a mask of
// another size is stretched over the image first.
void ApplyMask(SDL_Surface& image, const SDL_Surface& mask);

} // namespace omega
