#include "contact_sheet.h"

#include "cp1251.h"
#include "draw_list.h"
#include "render.h"
#include "textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace gfx {

namespace {

constexpr std::int32_t kMasked = 330;   // the game's load flags: mask applied
constexpr std::int32_t kUnmasked = 266; // no mask

// The game's text colours.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kCaption = 0x110101;
constexpr std::uint32_t kBrown = 0x452F10;
constexpr std::uint32_t kOrange = 0xED8F03;
constexpr std::uint32_t kLabel = 0x8A7A66;

std::string W1251(std::string_view utf8) {
    auto text = cp1251::FromUtf8(utf8);
    if (!text) throw std::runtime_error("not representable in Windows-1251: " + std::string(utf8));
    return *text;
}

struct Assets {
    std::int32_t font = 0, cursor = 0, title = 0, glow = 0;
    std::array<std::int32_t, 4> icons{};
    std::array<std::int32_t, 4> lamps{};
    std::array<std::int32_t, 2> buttons{};
    std::array<std::array<std::int32_t, 3>, 3> marks{};
    std::array<std::int32_t, 7> masks{}; // shown as pictures, for checking the outlines
};

class Loader {
public:
    explicit Loader(omega::TextureStore& store) : store_(store) {}

    std::int32_t Texture(const std::string& name, const std::string& mask) {
        const std::string path = "Data\\GFX\\" + name;
        if (!mask.empty() && !store_.LoadMask("Data\\GFX\\" + mask))
            throw std::runtime_error("cannot load the mask " + mask);
        const std::int32_t handle = store_.Load(path, -1, mask.empty() ? kUnmasked : kMasked);
        if (handle == 0) throw std::runtime_error("cannot load " + name);
        return handle;
    }

    std::int32_t Font() {
        if (!store_.LoadMask("Data\\Font1.gif")) throw std::runtime_error("cannot load the font mask");
        const std::int32_t handle = store_.LoadFont("Data\\w_512.GIF", "Data\\Font1.ofi", -1, kMasked);
        if (handle == 0) throw std::runtime_error("cannot load the font");
        return handle;
    }

private:
    omega::TextureStore& store_;
};

// "s2.JPG" from "s", 2, ".JPG". Built by appending: GCC 12 at -O3 misreads `"s" + std::string&&`
// as an overlapping copy (-Wrestrict).
std::string Name(std::string_view prefix, std::size_t n, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(n);
    name += suffix;
    return name;
}

// The game's load order and names.
Assets LoadAssets(omega::TextureStore& store) {
    Loader load(store);
    Assets a;
    a.font = load.Font();
    a.cursor = load.Texture("Cur.JPG", "Cur_M.JPG");
    a.title = load.Texture("Name.GIF", "Name_m.GIF");
    for (std::size_t i = 0; i < 4; ++i) a.icons[i] = load.Texture(Name("", i + 1, ".JPG"), "1_m.JPG");
    for (std::size_t i = 0; i < 4; ++i) a.lamps[i] = load.Texture(Name("s", i, ".JPG"), "sm.JPG");
    a.glow = load.Texture("gl.JPG", "gl_m.JPG");
    a.buttons[0] = load.Texture("bt.JPG", "bt_m.JPG");
    a.buttons[1] = load.Texture("bt_g.JPG", "bt_g_m.JPG");
    const std::array<std::string, 3> variants{"", "g", "c"};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t v = 0; v < 3; ++v)
            a.marks[k][v] = load.Texture(Name("m", k + 1, variants[v] + ".GIF"), "");
    const std::array<const char*, 7> masks{"Cur_M.JPG", "1_m.JPG", "gl_m.JPG", "sm.JPG",
                                           "bt_m.JPG", "bt_g_m.JPG", "Name_m.GIF"};
    for (std::size_t i = 0; i < masks.size(); ++i) a.masks[i] = load.Texture(masks[i], "");
    return a;
}

class Sheet {
public:
    Sheet(omega::DrawList& list, const Assets& a) : list_(list), a_(a) {}

    void Label(float x, float y, std::string_view utf8) { Text(x, y, utf8, 0.7f, 255, kLabel); }

    void Text(float x, float y, std::string_view utf8, float scale, std::int32_t alpha, std::uint32_t colour) {
        list_.Text(a_.font, x, y, W1251(utf8), scale, 0, alpha, colour);
    }

    void Centred(float cx, float y, std::string_view utf8, float scale, std::int32_t alpha, std::uint32_t colour,
                 const omega::TextureStore& store) {
        const omega::FontMetrics* m = store.Font(a_.font);
        const float w = omega::TextWidth(*m, W1251(utf8), scale, 0);
        Text(cx - w / 2, y, utf8, scale, alpha, colour);
    }

    void Frame(float x, float y, float w, float h) {
        list_.Rect(x, y, w, h, 0xFFFFFF, 255, 1);
        list_.Rect(x - 1, y - 1, w + 2, h + 2, 0xC8BFB2, 255, 0);
    }

    // A button as the game draws one: the normal image, the highlight over it, the caption.
    void Button(float x, float y, float w, float h, std::int32_t glow, std::string_view caption,
                const omega::TextureStore& store) {
        list_.Sprite(a_.buttons[0], x, y, w, h, 255, 0);
        list_.Sprite(a_.buttons[1], x, y, w, h, glow, 0);
        Centred(x + w / 2, y + (h - 24) / 2, caption, 0.8f, 225, kCaption, store);
    }

    omega::DrawList& list_;
    const Assets& a_;
};

void MainMenu(Sheet& s, const omega::TextureStore& store, float ox, float oy) {
    constexpr float W = 800, H = 600, Y0 = H / 2;
    s.Frame(ox, oy, W, H);
    auto& l = s.list_;
    l.Sprite(s.a_.title, ox + (W - 512) / 2, oy + H / 20, 512, 128, 255, 0);
    l.Rect(ox, oy + Y0 - 80, W, 40, 0xF0F0F0, 255, 1);
    l.Rect(ox, oy + Y0 - 80, W, 40, 0x000000, 240, 0);
    const std::array<const char*, 4> captions{"Играть", "Рекорды", "Сменить игрока", "Выход"};
    const std::array<std::int32_t, 4> glows{255, 0, 120, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        const float x = ox + W / 2 - 224 + 128 * static_cast<float>(i);
        l.Sprite(s.a_.icons[i], x, oy + Y0, 64, 64, 255, 0);
        if (glows[i] > 5) l.Sprite(s.a_.glow, x, oy + Y0, 64, 64, glows[i], 0);
        s.Centred(x + 32, oy + Y0 + 84, captions[i], 0.7f, 255, i == 0 ? kBlack : 0x101010, store);
    }
    s.Centred(ox + W / 2, oy + Y0 - 74, "Добро пожаловать,  Алёна", 1.0f, 180, kBlack, store);
    s.Centred(ox + W / 2, oy + H - 64, "Автор игры: brenox", 0.8f, 255, kBlack, store);
    l.Sprite(s.a_.cursor, ox + W / 2 - 190, oy + Y0 + 30, 32, 32, 255, 0);
}

void Quiz(Sheet& s, const omega::TextureStore& store, float ox, float oy) {
    constexpr float W = 1024, H = 768;
    s.Frame(ox, oy, W, H);
    auto& l = s.list_;
    // Position 10: nine played cells, the current one, fifteen to come.
    constexpr std::array<int, 25> kinds{1, 3, 2, 2, 1, 3, 1, 2, 3, 3, 1, 2, 1, 1, 3, 2, 3, 1, 2, 2, 3, 1, 3, 2, 1};
    for (std::size_t j = 0; j < 25; ++j) {
        const std::size_t variant = j < 9 ? 1 : j == 9 ? 2 : 0;
        l.Sprite(s.a_.marks[static_cast<std::size_t>(kinds[j] - 1)][variant],
                 ox + (W - 800) / 2 + 32 * static_cast<float>(j), oy + H / 20, 32, 32, 255, 0);
    }
    l.Sprite(s.a_.icons[1], ox + W / 2 - 32, oy + H / 2 - 32, 64, 64, 255, 0);
    const std::array<const char*, 6> answers{"Лебединое озеро", "Калинка",       "Коробейники",
                                             "На прекрасном голубом Дунае", "Ой, мороз, мороз", "Хабанера"};
    for (std::size_t i = 0; i < 6; ++i) {
        const float x = ox + (i < 3 ? W / 2 - 512 : W / 2);
        const float y = oy + H / 2 + 100 * static_cast<float>(i % 3);
        s.Button(x, y, 512, 64, i == 4 ? 255 : i == 1 ? 110 : 0, answers[i], store);
    }
    // Lamps: a flash of the right answer at its height, the others at rest.
    for (int i = 1; i <= 5; ++i) {
        const float x = ox + W / 2 + 128 * static_cast<float>(i - 3) - 32, y = oy + H - 64 - 32;
        l.Sprite(s.a_.lamps[0], x, y, 64, 64, 255, 0);
        l.Sprite(s.a_.lamps[1], x, y, 64, 64, i * 50, 0);
    }
    s.Centred(ox + W / 2, oy + 128, "Осталось времени 31", 1.0f, 255, kBlack, store);
    s.Centred(ox + W / 2, oy + 192, "Очков набрано 214", 1.0f, 255, kBlack, store);
    l.Sprite(s.a_.cursor, ox + W / 2 + 300, oy + H / 2 + 125, 32, 32, 255, 0);
}

void Pieces(Sheet& s, const omega::TextureStore& store, float ox, float oy) {
    constexpr float W = 800, H = 600;
    s.Frame(ox, oy, W, H);
    auto& l = s.list_;
    float x = ox + 24, y = oy + 16;

    s.Label(x, y, "Иконки меню 64x64, подсветка gl поверх (0, 128, 255)");
    y += 24;
    for (std::size_t i = 0; i < 4; ++i)
        for (int g = 0; g < 3; ++g) {
            const float ix = x + static_cast<float>(i) * 190 + static_cast<float>(g) * 60;
            l.Sprite(s.a_.icons[i], ix, y, 64, 64, 255, 0);
            if (g > 0) l.Sprite(s.a_.glow, ix, y, 64, 64, g * 127 + 1, 0);
        }
    y += 84;

    s.Label(x, y, "Лампы: не горит, зелёная, янтарная, красная, вполсилы");
    y += 24;
    for (std::size_t i = 0; i < 4; ++i) {
        l.Sprite(s.a_.lamps[0], x + static_cast<float>(i) * 80, y, 64, 64, 255, 0);
        if (i > 0) l.Sprite(s.a_.lamps[i], x + static_cast<float>(i) * 80, y, 64, 64, 255, 0);
    }
    l.Sprite(s.a_.lamps[0], x + 320, y, 64, 64, 255, 0);
    l.Sprite(s.a_.lamps[3], x + 320, y, 64, 64, 128, 0);

    s.Label(x + 420, y - 24, "Курсор на белом, сером, чёрном, кнопке");
    const std::array<std::uint32_t, 3> backs{0xFFFFFF, 0xB0B0B0, 0x000000};
    for (std::size_t i = 0; i < 3; ++i) {
        const float bx = x + 420 + static_cast<float>(i) * 70;
        l.Rect(bx, y, 60, 64, backs[i], 255, 1);
        l.Rect(bx, y, 60, 64, 0xC8BFB2, 255, 0);
        l.Sprite(s.a_.cursor, bx + 16, y + 16, 32, 32, 255, 0);
    }
    l.Sprite(s.a_.buttons[0], x + 630, y, 120, 64, 255, 0);
    l.Sprite(s.a_.cursor, x + 680, y + 22, 32, 32, 255, 0);
    y += 84;

    s.Label(x, y, "Отметки 32x32: впереди, сыграна, текущая (цвета 1, 2, 3)");
    y += 24;
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t v = 0; v < 3; ++v)
            l.Sprite(s.a_.marks[k][v], x + static_cast<float>(k) * 130 + static_cast<float>(v) * 40, y, 32, 32, 255, 0);
    y += 48;

    s.Label(x, y, "Кнопка 400x64 (и 300x64 без надписи): обычная, подсвеченная; 512x64 на экране викторины");
    y += 24;
    s.Button(x, y, 400, 64, 0, "Назад", store);
    s.Button(x, y + 72, 400, 64, 255, "Далее", store);
    l.Sprite(s.a_.buttons[0], x + 430, y, 300, 64, 255, 0); // the normal image alone, no caption
    l.Sprite(s.a_.buttons[1], x + 430, y + 72, 300, 64, 255, 0);
    y += 156;

    s.Label(x, y, "Маски: курсор, иконки, подсветка, лампы, кнопка, подсвеченная кнопка, название");
    y += 24;
    const std::array<float, 7> widths{32, 64, 64, 64, 160, 160, 512};
    float mx = x;
    for (std::size_t i = 0; i < 4; ++i) {
        l.Sprite(s.a_.masks[i], mx, y, widths[i], widths[i], 255, 0);
        mx += widths[i] + 12;
    }
    l.Sprite(s.a_.masks[4], mx, y, 160, 20, 255, 0);
    l.Sprite(s.a_.masks[5], mx, y + 32, 160, 20, 255, 0);
    l.Sprite(s.a_.masks[6], x + 490, y, 256, 64, 255, 0);
}

void NameEntry(Sheet& s, const omega::TextureStore& store, float ox, float oy) {
    constexpr float W = 784, H = 372;
    s.Frame(ox, oy, W, H);
    s.Centred(ox + W / 2, oy + 90, "Введите свое имя:", 0.75f, 255, kBrown, store);
    const omega::FontMetrics* m = store.Font(s.a_.font);
    const float t = omega::TextWidth(*m, W1251("Фёдор"), 1.0f, 0);
    s.Text(ox + (W - t) / 2, oy + 150, "Фёдор|", 1.0f, 255, kOrange);
    s.Button(ox + (W - 400) / 2, oy + H - 100, 400, 64, 180, "Далее", store);
}

void Records(Sheet& s, const omega::TextureStore& store, float ox, float oy) {
    constexpr float W = 784, H = 372;
    s.Frame(ox, oy, W, H);
    const std::array<const char*, 5> names{"Алёна", "Пётр Ильич", "Ёжик", "Щелкунчик", "Юля"};
    const std::array<const char*, 5> scores{"1180", "947", "512", "260", "48"};
    for (std::size_t n = 0; n < 5; ++n) {
        const float y = oy + 24 + 38 * static_cast<float>(n);
        s.Text(ox + W / 4, y, names[n], 0.8f, 225, kCaption);
        s.Text(ox + W / 2 + W / 4, y, scores[n], 0.8f, 225, kCaption);
    }
    s.Button(ox + (W - 400) / 2, oy + H - 100, 400, 64, 0, "Назад", store);
}

void TextSamples(Sheet& s, float ox, float oy, float w) {
    s.Frame(ox, oy, w, 470);
    float y = oy + 14;
    const float x = ox + 24;
    struct Line {
        float scale;
        std::int32_t alpha;
        std::uint32_t colour;
        const char* text;
    };
    const std::array<Line, 8> lines{{
        {1.0f, 255, kBlack, "1.0  Съешь же ещё этих мягких французских булок, да выпей чаю. Ёлка № 25 — «Тарлинь»!"},
        {1.0f, 255, kOrange, "1.0  Введённое имя: Фёдор Щукин-Юрьев|"},
        {0.8f, 225, kCaption, "0.8  Лебединое озеро — Калинка — Ой, мороз, мороз — Коробейники — Ёжик № 7"},
        {0.8f, 255, kBlack, "0.8  Автор игры: brenox   Осталось времени 37   Очков набрано 1250   0123456789"},
        {0.75f, 255, kBrown, "0.75  Введите свое имя: ЁЖИК, ёжик, «ёлочка» — „цитата“ ‘один’ … № 1 ‰ € ™ © ® ° ±"},
        {0.7f, 255, kBlack, "0.7  Играть   Рекорды   Сменить игрока   Выход   ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"},
        {0.7f, 255, 0x101010, "0.7  АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {0.7f, 255, kBrown, "0.7  !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ЂЃѓЉЊЌЋЏђљњќћџЎўЈҐЄЇІіґєјЅѕї µ¶·¤¦§¬"},
    }};
    for (const Line& line : lines) {
        s.Text(x, y, line.text, line.scale, line.alpha, line.colour);
        y += 30 * line.scale + 12;
    }
    // The same at every scale, one under another, for comparing sizes.
    for (const float scale : {1.0f, 0.8f, 0.75f, 0.7f}) {
        s.Text(x, y, "Ура, вы попали в таблицу рекордов! Вы набрали очков : 473", scale, 255, kBlack);
        s.Text(x + 900, y, "Щёлкни «Играть» — и вперёд, № 1!", scale, 255, kOrange);
        y += 30 * scale + 8;
    }
}

} // namespace

void WriteContactSheet(const std::filesystem::path& game_dir, const std::filesystem::path& png) {
    const std::filesystem::path out = std::filesystem::absolute(png);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The engine resolves the game's relative Windows paths against the current folder.
    std::filesystem::current_path(game_dir);
    struct Restore {
        std::filesystem::path dir;
        ~Restore() { std::filesystem::current_path(dir); }
    } restore{previous};

    omega::TextureStore store;
    const Assets assets = LoadAssets(store);

    constexpr int kWidth = 1880, kHeight = 1950;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    if (!surface) throw std::runtime_error(SDL_GetError());
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer);
    if (!renderer) throw std::runtime_error(SDL_GetError());

    omega::DrawList list;
    list.Rect(0, 0, kWidth, kHeight, 0xEDE6DC, 255, 1);
    Sheet sheet(list, assets);
    MainMenu(sheet, store, 24, 24);
    Pieces(sheet, store, 856, 24);
    Quiz(sheet, store, 24, 664);
    NameEntry(sheet, store, 1072, 664);
    Records(sheet, store, 1072, 1060);
    TextSamples(sheet, 24, 1456, kWidth - 48);

    omega::RenderDrawList(renderer.get(), list, store);
    SDL_RenderFlush(renderer.get());
    store.DropTextures();
    if (IMG_SavePNG(surface.get(), out.c_str()) != 0)
        throw std::runtime_error(out.string() + ": " + IMG_GetError());
}

} // namespace gfx
