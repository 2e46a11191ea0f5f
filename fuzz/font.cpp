// Any bytes as a font description: the first four give the atlas size (two 16-bit numbers), the
// rest is the text. A description that loads has every glyph inside the atlas, and laying out
// text with it gives a finite width.
#include "font.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int atlas_w = data[0] | data[1] << 8, atlas_h = data[2] | data[3] << 8;
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const omega::FontParseResult r = omega::ParseFont(text, atlas_w, atlas_h);
    if (!r.metrics) {
        if (r.error.empty()) std::abort();
        return 0;
    }
    for (const omega::Glyph& g : r.metrics->glyphs) {
        if (!g.present) continue;
        if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || g.x > atlas_w - g.w || g.y > atlas_h - g.h) std::abort();
    }
    if (!std::isfinite(omega::TextWidth(*r.metrics, text, 0.8f, 0))) std::abort();
    return 0;
}
