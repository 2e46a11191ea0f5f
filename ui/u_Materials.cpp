#include "u_Materials.h"

#include "Omega.h"
#include "game_folder.h"

#include <string>

std::int32_t Font = 0;
std::int32_t TexCursor = 0;
std::int32_t TexTitle = 0;
std::array<std::int32_t, 5> TexMenu{};
std::array<std::int32_t, 4> TexLamp{};
std::int32_t TexMenuGlow = 0;
std::array<std::int32_t, 3> TexButton{};
std::array<std::array<std::int32_t, 4>, 4> TexMark{};

namespace {
// TEX_MASKED applies the mask loaded last.
constexpr std::int32_t kPlain = TEX_PLAIN, kMasked = TEX_MASKED;

// The engine opens the files itself: an installed copy hands it the path of the file to read.
std::string Gfx(std::string_view name) {
    std::string path = "Data\\GFX\\";
    path += name;
    return gamefolder::ForEngine(path);
}

// "s2.JPG" from "s", 2, ".JPG". Built by appending: GCC 12 at -O3 misreads `"s" + std::string&&`
// as an overlapping copy (-Wrestrict).
std::string Numbered(std::string_view prefix, std::size_t n, std::string_view suffix = {}) {
    std::string name(prefix);
    name += std::to_string(n);
    name += suffix;
    return name;
}
} // namespace

std::int32_t LoadTexture(std::string_view Name, std::string_view MaskName) {
    if (MaskName.empty()) return engine::Tex_LoadFromFile(Gfx(Name).c_str(), -1, kPlain);
    engine::Tex_LoadMaskFromFile(Gfx(MaskName).c_str());
    return engine::Tex_LoadFromFile(Gfx(Name).c_str(), -1, kMasked);
}

void LoadAllAssets() {
    engine::Tex_LoadMaskFromFile(gamefolder::ForEngine("Data\\Font1.gif").c_str());
    Font = engine::Text_LoadFontFromFile(gamefolder::ForEngine("Data\\w_512.GIF").c_str(),
                                         gamefolder::ForEngine("Data\\Font1.ofi").c_str(), -1, kMasked);
    TexCursor = LoadTexture("Cur.JPG", "Cur_M.JPG");
    TexTitle = LoadTexture("Name.GIF", "Name_m.GIF");
    for (std::size_t i = 1; i <= 4; ++i) TexMenu[i] = LoadTexture(Numbered("", i, ".JPG"), "1_m.JPG");
    for (std::size_t i = 0; i <= 3; ++i) TexLamp[i] = LoadTexture(Numbered("s", i, ".JPG"), "sm.JPG");
    TexMenuGlow = LoadTexture("gl.JPG", "gl_m.JPG");
    TexButton[1] = LoadTexture("bt.JPG", "bt_m.JPG");
    TexButton[2] = LoadTexture("bt_g.JPG", "bt_g_m.JPG");
    // The marks have no mask; the button's mask is still held, but their flags leave it unused.
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::string m = Numbered("m", k);
        TexMark[k][1] = LoadTexture(m + ".GIF", "");
        TexMark[k][2] = LoadTexture(m + "g.GIF", "");
        TexMark[k][3] = LoadTexture(m + "c.GIF", "");
    }
    engine::Tex_FreeMask();
}
