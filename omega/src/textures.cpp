#include "textures.h"

#include "image.h"
#include "host_path.h"
#include "omega.h"

#include <fstream>
#include <iterator>

namespace omega {

bool TextureStore::LoadMask(std::string_view windows_path) {
    // A failed load drops the old mask too, so it cannot be applied to the wrong image.
    mask_ = LoadRgbaImage(hostpath::Resolve(windows_path));
    mask_path_ = mask_ ? std::string(windows_path) : std::string();
    return mask_ != nullptr;
}

SurfacePtr TextureStore::Decode(std::string_view path, std::int32_t transparent_colour,
                                const SDL_Surface* mask) const {
    SurfacePtr image = LoadRgbaImage(hostpath::Resolve(path));
    if (!image) return nullptr;
    if (transparent_colour != -1) ApplyColourKey(*image, static_cast<std::uint32_t>(transparent_colour));
    if (mask != nullptr) ApplyMask(*image, *mask);
    return image;
}

std::int32_t TextureStore::Load(std::string_view windows_path, std::int32_t transparent_colour,
                                std::int32_t flags) {
    const SDL_Surface* mask = (flags & TEX_USE_MASK) != 0 ? mask_.get() : nullptr;
    SurfacePtr image = Decode(windows_path, transparent_colour, mask);
    if (!image) return 0;
    Entry e;
    e.path = windows_path;
    e.transparent_colour = transparent_colour;
    if (mask != nullptr) e.mask_path = mask_path_;
    e.width = image->w;
    e.height = image->h;
    e.image = std::move(image);
    if (renderer_ != nullptr) Upload(e, renderer_);
    textures_.push_back(std::move(e));
    return static_cast<std::int32_t>(textures_.size());
}

std::int32_t TextureStore::LoadFont(std::string_view atlas_path, std::string_view description_path,
                                    std::int32_t transparent_colour, std::int32_t flags) {
    std::ifstream in(hostpath::Resolve(description_path), std::ios::binary);
    if (!in) return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::int32_t texture = Load(atlas_path, transparent_colour, flags);
    if (texture == 0) return 0;
    const auto [atlas_w, atlas_h] = Size(texture);
    FontParseResult parsed = ParseFont(text, atlas_w, atlas_h);
    if (!parsed.metrics) {
        SDL_Log("OMEGA: font %.*s: %s", static_cast<int>(description_path.size()),
                description_path.data(), parsed.error.c_str());
        return 0;
    }
    fonts_.push_back(FontEntry{texture, *parsed.metrics});
    return static_cast<std::int32_t>(fonts_.size());
}

const SDL_Surface* TextureStore::Image(std::int32_t texture) const {
    if (texture <= 0 || static_cast<std::size_t>(texture) > textures_.size()) return nullptr;
    return textures_[static_cast<std::size_t>(texture) - 1].image.get();
}

std::pair<int, int> TextureStore::Size(std::int32_t texture) const {
    if (texture <= 0 || static_cast<std::size_t>(texture) > textures_.size()) return {0, 0};
    const Entry& e = textures_[static_cast<std::size_t>(texture) - 1];
    return {e.width, e.height};
}

const FontMetrics* TextureStore::Font(std::int32_t font) const {
    if (font <= 0 || static_cast<std::size_t>(font) > fonts_.size()) return nullptr;
    return &fonts_[static_cast<std::size_t>(font) - 1].metrics;
}

std::int32_t TextureStore::FontTexture(std::int32_t font) const {
    if (font <= 0 || static_cast<std::size_t>(font) > fonts_.size()) return 0;
    return fonts_[static_cast<std::size_t>(font) - 1].texture;
}

void TextureStore::Upload(Entry& e, SDL_Renderer* renderer) {
    e.owner = renderer; // once per renderer, even when it fails
    if (!e.image) {
        // Lost with an earlier renderer: decode it again, with its mask if it had one.
        SurfacePtr mask = e.mask_path.empty() ? nullptr : LoadRgbaImage(hostpath::Resolve(e.mask_path));
        e.image = Decode(e.path, e.transparent_colour, mask.get());
        if (!e.image) return;
    }
    e.texture.reset(SDL_CreateTextureFromSurface(renderer, e.image.get()));
    if (!e.texture) return;
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
    e.image.reset(); // the renderer holds the pixels now
}

SDL_Texture* TextureStore::Texture(std::int32_t texture, SDL_Renderer* renderer) {
    if (texture <= 0 || static_cast<std::size_t>(texture) > textures_.size()) return nullptr;
    Entry& e = textures_[static_cast<std::size_t>(texture) - 1];
    if (e.owner != renderer) Upload(e, renderer);
    return e.texture.get();
}

void TextureStore::DropTextures() {
    for (Entry& e : textures_) {
        e.texture.reset();
        e.owner = nullptr;
    }
}

} // namespace omega
