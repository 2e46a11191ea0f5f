#include "image.h"

#include "image_decode.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace omega {

namespace {

// Runs fn(pixel bytes) over every pixel of a 32-bit RGBA surface.
template <class Fn> void ForEachPixel(SDL_Surface& s, Fn&& fn) {
    SDL_LockSurface(&s);
    auto* rows = static_cast<std::uint8_t*>(s.pixels);
    for (int y = 0; y < s.h; ++y) {
        std::uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * s.pitch;
        for (int x = 0; x < s.w; ++x, p += 4) fn(p);
    }
    SDL_UnlockSurface(&s);
}

SurfacePtr ToRgba(const SDL_Surface& s) {
    return SurfacePtr(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&s), SDL_PIXELFORMAT_RGBA32, 0));
}

// A real file this large is no image of a size the engine decodes.
constexpr std::uintmax_t kMaxImageFileBytes = 300u << 20;

SurfacePtr Refuse(const std::filesystem::path& file, const std::string& why) {
    std::fprintf(stderr, "OMEGA: image %s not loaded: %s\n", file.string().c_str(), why.c_str());
    return nullptr;
}

SurfacePtr FromPixels(const RgbaPixels& px) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, px.width, px.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    const std::size_t row = static_cast<std::size_t>(px.width) * 4;
    for (int y = 0; y < px.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    px.bytes.data() + static_cast<std::size_t>(y) * row, row);
    return s;
}

} // namespace

SurfacePtr DecodeRgbaImage(std::string_view bytes, std::string& error) {
    const std::optional<ImageHeader> header = ReadImageHeader(bytes);
    if (!header) {
        error = "not a JPEG, GIF, PNG or BMP file";
        return nullptr;
    }
    if (!ImageSizeAllowed(header->width, header->height)) {
        error = std::to_string(header->width) + "x" + std::to_string(header->height) + " is beyond the size limit";
        return nullptr;
    }
    if (header->format == ImageFormat::kJpeg || header->format == ImageFormat::kGif) {
        DecodeResult r = header->format == ImageFormat::kJpeg ? DecodeJpeg(bytes) : DecodeGif(bytes);
        if (!r.pixels) {
            error = r.error;
            return nullptr;
        }
        SurfacePtr s = FromPixels(*r.pixels);
        if (!s) error = SDL_GetError();
        return s;
    }
    // PNG and BMP: SDL_image's readers (libpng's and SDL's own), only after the size check.
    if (header->format == ImageFormat::kPng && !PngChunksWhole(bytes)) {
        error = "a chunk runs past the end of the file";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr raw(header->format == ImageFormat::kPng ? IMG_LoadPNG_RW(rw) : IMG_LoadBMP_RW(rw));
    SDL_RWclose(rw);
    if (raw && !ImageSizeAllowed(raw->w, raw->h)) raw.reset();
    SurfacePtr s = raw ? ToRgba(*raw) : nullptr;
    if (!s) error = SDL_GetError();
    return s;
}

SurfacePtr LoadRgbaImage(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return Refuse(file, "the file does not open");
    if (size > kMaxImageFileBytes) return Refuse(file, "the file is too large");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return Refuse(file, "the file does not read");
    std::string error;
    SurfacePtr s = DecodeRgbaImage(bytes, error);
    if (!s) return Refuse(file, error.empty() ? "damaged" : error);
    return s;
}

void ApplyColourKey(SDL_Surface& image, std::uint32_t colour) {
    const auto r = static_cast<std::uint8_t>(colour >> 16);
    const auto g = static_cast<std::uint8_t>(colour >> 8);
    const auto b = static_cast<std::uint8_t>(colour);
    ForEachPixel(image, [&](std::uint8_t* p) {
        if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
    });
}

void ApplyMask(SDL_Surface& image, const SDL_Surface& mask) {
    // The stretched copy is as large as the image: never larger than an image the engine loads.
    if (!ImageSizeAllowed(image.w, image.h)) return;
    SurfacePtr fitted = ToRgba(mask);
    if (!fitted) return;
    if (fitted->w != image.w || fitted->h != image.h) {
        SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 32, SDL_PIXELFORMAT_RGBA32));
        if (!scaled || SDL_SoftStretchLinear(fitted.get(), nullptr, scaled.get(), nullptr) != 0) return;
        fitted = std::move(scaled);
    }
    SDL_LockSurface(fitted.get());
    const auto* mask_rows = static_cast<const std::uint8_t*>(fitted->pixels);
    const int mask_pitch = fitted->pitch;
    int x = 0, y = 0;
    ForEachPixel(image, [&](std::uint8_t* p) {
        const std::uint8_t* m = mask_rows + static_cast<std::ptrdiff_t>(y) * mask_pitch + x * 4;
        const unsigned luma = (299u * m[0] + 587u * m[1] + 114u * m[2] + 500u) / 1000u;
        p[3] = static_cast<std::uint8_t>((p[3] * luma + 127u) / 255u);
        if (++x == image.w) {
            x = 0;
            ++y;
        }
    });
    SDL_UnlockSurface(fitted.get());
}

} // namespace omega
