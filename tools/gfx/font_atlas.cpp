#include "font_atlas.h"

#include "codecs.h"
#include "cp1251.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace gfx {

namespace {

// Each glyph's rectangle carries a clear border inside it, and rectangles keep a gap between
// them, so linear filtering at a rectangle's edge samples only clear pixels of its own.
constexpr int kBorder = 1;
constexpr int kGap = 1;

struct Library {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Library(const std::filesystem::path& file, double pixel_size) {
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            FT_Done_FreeType(lib);
            throw std::runtime_error(file.string() + ": not a font FreeType can read");
        }
        const auto size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64));
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
            FT_Done_Face(face);
            FT_Done_FreeType(lib);
            throw std::runtime_error(file.string() + ": cannot be set to this size");
        }
    }
    ~Library() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct RenderedGlyph {
    unsigned char code = 0;
    Grey bitmap;
    int left = 0, top = 0; // bitmap origin relative to the pen and the baseline (up positive)
    int advance = 0;
    int x = 0, y = 0;      // rectangle in the atlas, border included
};

char Hex(unsigned v) { return "0123456789ABCDEF"[v & 15u]; }

std::string CodePointName(char32_t c) {
    std::string s = "U+";
    for (int shift = 12; shift >= 0; shift -= 4) s += Hex(static_cast<unsigned>(c >> shift));
    return s;
}

// Light hinting: outlines snap vertically only, so stems and the baseline are crisp at scale 1
// while the letter shapes and their spacing stay the designer's.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

RenderedGlyph Render(FT_Face face, unsigned char code) {
    const char32_t uc = cp1251::ToUnicode(code);
    const FT_UInt index = FT_Get_Char_Index(face, uc);
    if (index == 0) throw std::runtime_error("the font has no glyph for " + CodePointName(uc));
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0)
        throw std::runtime_error("FreeType cannot render " + CodePointName(uc));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0)
        throw std::runtime_error("unexpected bitmap kind for " + CodePointName(uc));

    RenderedGlyph g;
    g.code = code;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.bitmap = Grey(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (int y = 0; y < g.bitmap.h; ++y)
        for (int x = 0; x < g.bitmap.w; ++x)
            g.bitmap.At(x, y) = bm.buffer[static_cast<std::ptrdiff_t>(y) * bm.pitch + x];
    // A glyph that draws nothing (the spaces) keeps only its advance.
    if (std::all_of(g.bitmap.px.begin(), g.bitmap.px.end(), [](std::uint8_t v) { return v == 0; }))
        g.bitmap = Grey();
    return g;
}

// Shelf packing, tallest first, so rows waste little height.
void Pack(std::vector<RenderedGlyph>& glyphs, int atlas_size) {
    std::vector<RenderedGlyph*> order;
    for (auto& g : glyphs)
        if (g.bitmap.w > 0) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const RenderedGlyph* a, const RenderedGlyph* b) { return a->bitmap.h > b->bitmap.h; });
    int x = 0, y = 0, shelf = 0;
    for (RenderedGlyph* g : order) {
        const int w = g->bitmap.w + 2 * kBorder, h = g->bitmap.h + 2 * kBorder;
        if (x + w > atlas_size) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        if (y + h > atlas_size || w > atlas_size)
            throw std::runtime_error("the glyphs do not fit in the atlas");
        g->x = x;
        g->y = y;
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

std::vector<unsigned char> PrintableCodes() {
    std::vector<unsigned char> codes;
    for (unsigned c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x98) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

FontAtlas BuildFontAtlas(const std::filesystem::path& font_file, const FontOptions& options) {
    Library ft(font_file, options.pixel_size);
    std::vector<RenderedGlyph> glyphs;
    for (unsigned char code : PrintableCodes()) glyphs.push_back(Render(ft.face, code));

    // Centre the block from the capitals' top to the descenders' bottom on the line, so a
    // caption sits in the middle of a button whatever letters it has.
    const auto find = [&](char32_t uc) -> const RenderedGlyph& {
        return *std::find_if(glyphs.begin(), glyphs.end(),
                             [&](const RenderedGlyph& g) { return cp1251::ToUnicode(g.code) == uc; });
    };
    const int cap = find(U'Н').top;
    const RenderedGlyph& p = find(U'р');
    const int descent = p.bitmap.h - p.top;
    FontAtlas out;
    out.baseline = static_cast<int>(std::lround((options.line_height + cap - descent) / 2.0));

    Pack(glyphs, options.atlas_size);
    out.coverage = Grey(options.atlas_size, options.atlas_size);
    out.description = "omega-font 1\n# " + font_file.filename().string() + " at " +
                      std::to_string(options.pixel_size) + " px, baseline " +
                      std::to_string(out.baseline) + " px below the top of the line\n" +
                      "line-height " + std::to_string(options.line_height) +
                      "\n# code  x  y  w  h  x-offset  y-offset  advance\n";
    for (const RenderedGlyph& g : glyphs) {
        int w = 0, h = 0, xo = 0, yo = 0;
        if (g.bitmap.w > 0) {
            for (int y = 0; y < g.bitmap.h; ++y)
                for (int x = 0; x < g.bitmap.w; ++x)
                    out.coverage.At(g.x + kBorder + x, g.y + kBorder + y) = g.bitmap.At(x, y);
            w = g.bitmap.w + 2 * kBorder;
            h = g.bitmap.h + 2 * kBorder;
            xo = g.left - kBorder;
            yo = out.baseline - g.top - kBorder;
        }
        out.description += std::to_string(g.code) + " " + std::to_string(w > 0 ? g.x : 0) + " " +
                           std::to_string(w > 0 ? g.y : 0) + " " + std::to_string(w) + " " +
                           std::to_string(h) + " " + Number(xo) + " " + Number(yo) + " " +
                           Number(g.advance) + "\n";
    }
    return out;
}

void WriteFont(const FontAtlas& font, const std::filesystem::path& dir, const std::string& atlas_name,
               const std::string& mask_name, const std::string& description_name) {
    std::filesystem::create_directories(dir);
    Rgba white(font.coverage.w, font.coverage.h);
    std::fill(white.px.begin(), white.px.end(), std::uint8_t{255});
    WriteGif(dir / atlas_name, white);
    WriteGif(dir / mask_name, font.coverage);
    std::ofstream out(dir / description_name, std::ios::binary | std::ios::trunc);
    out << font.description;
    if (!out) throw std::runtime_error((dir / description_name).string() + ": cannot write");
}

namespace {

struct PathSink {
    std::string d;
    double dx = 0, baseline = 0;
    std::string Point(const FT_Vector* v) const {
        return Number(dx + static_cast<double>(v->x) / 64.0) + "," +
               Number(baseline - static_cast<double>(v->y) / 64.0);
    }
};

// Appends one path command and its points. Built by appending: GCC 12 at -O3 misreads
// `"C" + std::string&&` as an overlapping copy (-Wrestrict).
void Command(void* user, char op, std::initializer_list<const FT_Vector*> points) {
    auto* s = static_cast<PathSink*>(user);
    s->d += op;
    for (const FT_Vector* p : points) {
        if (p != *points.begin()) s->d += ' ';
        s->d += s->Point(p);
    }
}

int MoveTo(const FT_Vector* to, void* user) {
    if (!static_cast<PathSink*>(user)->d.empty()) static_cast<PathSink*>(user)->d += "Z";
    Command(user, 'M', {to});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    Command(user, 'L', {to});
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Command(user, 'Q', {control, to});
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Command(user, 'C', {c1, c2, to});
    return 0;
}

} // namespace

std::string TextOutlinePath(const std::filesystem::path& font_file, double pixel_size,
                            const std::string& utf8_text, double x, double baseline) {
    Library ft(font_file, pixel_size);
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    std::string d;
    double pen = x;
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < utf8_text.size();) {
        const auto uc = cp1251::DecodeUtf8(utf8_text, i);
        if (!uc) throw std::runtime_error("the text is not UTF-8");
        const FT_UInt index = FT_Get_Char_Index(ft.face, *uc);
        if (index == 0) throw std::runtime_error("the font has no glyph for " + CodePointName(*uc));
        if (previous != 0 && FT_HAS_KERNING(ft.face)) {
            FT_Vector kern{};
            FT_Get_Kerning(ft.face, previous, index, FT_KERNING_UNFITTED, &kern);
            pen += static_cast<double>(kern.x) / 64.0;
        }
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            throw std::runtime_error("FreeType cannot load " + CodePointName(*uc));
        PathSink sink;
        sink.dx = pen;
        sink.baseline = baseline;
        FT_Outline_Decompose(&ft.face->glyph->outline, &funcs, &sink);
        if (!sink.d.empty()) d += sink.d + "Z";
        pen += static_cast<double>(ft.face->glyph->advance.x) / 64.0;
        previous = index;
    }
    return d;
}

} // namespace gfx
