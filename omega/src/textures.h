#pragma once

#include "font.h"
#include "sdl_ptr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace omega {

// Every texture and font the game loaded, by handle (1, 2, ...; 0 is never a valid handle).
// With a renderer set, an image goes to it as a texture at once and its decoded pixels are let go;
// without one (before the window exists, or in tests) the pixels are kept until it is first drawn.
// A texture lost with its renderer is decoded again from its file.
class TextureStore {
public:
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    bool LoadMask(std::string_view windows_path);
    void FreeMask() {
        mask_.reset();
        mask_path_.clear();
    }
    std::int32_t Load(std::string_view windows_path, std::int32_t transparent_colour,
                      std::int32_t flags);
    std::int32_t LoadFont(std::string_view atlas_path, std::string_view description_path,
                          std::int32_t transparent_colour, std::int32_t flags);

    // The decoded pixels while they are kept (see above); null once the texture holds them.
    const SDL_Surface* Image(std::int32_t texture) const;
    // Width and height of the image; 0 x 0 for an unknown handle.
    std::pair<int, int> Size(std::int32_t texture) const;
    const FontMetrics* Font(std::int32_t font) const;
    std::int32_t FontTexture(std::int32_t font) const;
    // The texture on this renderer; null for an unknown handle.
    SDL_Texture* Texture(std::int32_t texture, SDL_Renderer* renderer);
    // Forgets the renderer textures (before their renderer is destroyed).
    void DropTextures();

private:
    struct Entry {
        std::string path;      // as the game gave it, to decode it again
        std::int32_t transparent_colour = -1;
        std::string mask_path; // the mask applied to it, if any
        int width = 0, height = 0;
        SurfacePtr image;
        TexturePtr texture;
        SDL_Renderer* owner = nullptr;
    };
    SurfacePtr Decode(std::string_view path, std::int32_t transparent_colour, const SDL_Surface* mask) const;
    void Upload(Entry& e, SDL_Renderer* renderer);
    struct FontEntry {
        std::int32_t texture = 0;
        FontMetrics metrics;
    };
    std::vector<Entry> textures_;
    std::vector<FontEntry> fonts_;
    SurfacePtr mask_;
    std::string mask_path_;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace omega
