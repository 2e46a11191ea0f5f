// The game's data tool: builds the images and the font from the sources in assets/, and draws the
// contact sheet through the engine.
//
//   tarlin_gfx images <catalogue.txt> <output folder>
//   tarlin_gfx font <font file> <pixel size> <output folder>
//   tarlin_gfx sheet <game folder> <output.png>
//   tarlin_gfx outline <font file> <pixel size> <text>   (SVG path data, for lettering in sources)
//   tarlin_gfx png <source.svg> <size> <output.png>       (a square picture: the program's icons)
#include "catalogue.h"
#include "contact_sheet.h"
#include "font_atlas.h"
#include "svg_raster.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  tarlin_gfx images <catalogue.txt> <output folder>\n"
                 "  tarlin_gfx font <font file> <pixel size> <output folder>\n"
                 "  tarlin_gfx sheet <game folder> <output.png>\n"
                 "  tarlin_gfx outline <font file> <pixel size> <text>\n"
                 "  tarlin_gfx png <source.svg> <size> <output.png>\n";
    return 2;
}

int PixelSize(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < 6 || v > 200)
        throw std::runtime_error("bad pixel size: " + s);
    return v;
}

int Run(std::span<char*> args) {
    if (args.size() != 4 && args.size() != 5) return Usage();
    const std::string command = args[1];
    if (command == "images" && args.size() == 4) {
        const std::filesystem::path catalogue = args[2];
        std::ifstream in(catalogue, std::ios::binary);
        if (!in) throw std::runtime_error(catalogue.string() + ": cannot open");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        gfx::BuildCatalogue(gfx::ParseCatalogue(text), catalogue.parent_path(), args[3]);
    } else if (command == "font" && args.size() == 5) {
        gfx::FontOptions options;
        options.pixel_size = PixelSize(args[3]);
        const gfx::FontAtlas font = gfx::BuildFontAtlas(args[2], options);
        gfx::WriteFont(font, args[4], "w_512.GIF", "Font1.gif", "Font1.ofi");
    } else if (command == "sheet" && args.size() == 4) {
        gfx::WriteContactSheet(args[2], args[3]);
    } else if (command == "png" && args.size() == 5) {
        const std::string size_text = args[3];
        int size = 0;
        const auto [end, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
        if (ec != std::errc{} || end != size_text.data() + size_text.size() || size < 1 || size > 4096)
            throw std::runtime_error("bad size: " + size_text);
        gfx::RenderSvgToPng(args[2], size, size, args[4]);
    } else if (command == "outline" && args.size() == 5) {
        std::cout << gfx::TextOutlinePath(args[2], PixelSize(args[3]), args[4], 0, 0) << "\n";
    } else {
        return Usage();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::span<char*>(argv, static_cast<std::size_t>(argc)));
    } catch (const std::exception& e) {
        std::cerr << "tarlin_gfx: " << e.what() << "\n";
        return 1;
    }
}
