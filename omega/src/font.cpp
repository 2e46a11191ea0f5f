#include "font.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace omega {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ToInt(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Offsets, advances and the line height are pixels: a figure past this is damage, and summed over
// a line of text it could reach infinity.
constexpr float kMaxMetric = 65536.0f;

bool ToFloat(std::string_view s, float& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out) &&
           std::fabs(out) <= kMaxMetric;
}

} // namespace

FontParseResult ParseFont(std::string_view text, int atlas_w, int atlas_h) {
    FontMetrics font;
    bool have_magic = false, have_height = false;
    int line_no = 0;
    const auto fail = [&](const char* why) {
        return FontParseResult{std::nullopt, "line " + std::to_string(line_no) + ": " + why};
    };

    while (!text.empty()) {
        ++line_no;
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto f = Fields(line);
        if (f.empty() || f[0].front() == '#') continue;
        if (!have_magic) {
            if (f.size() != 2 || f[0] != "omega-font" || f[1] != "1")
                return fail("expected 'omega-font 1'");
            have_magic = true;
        } else if (f[0] == "line-height") {
            if (have_height || f.size() != 2 || !ToFloat(f[1], font.line_height) ||
                font.line_height <= 0)
                return fail("bad line-height");
            have_height = true;
        } else {
            if (!have_height) return fail("glyph before line-height");
            if (f.size() != 8) return fail("a glyph has eight fields");
            int code = 0;
            Glyph g;
            g.present = true;
            if (!ToInt(f[0], code) || code < 0 || code > 255) return fail("bad code");
            if (!ToInt(f[1], g.x) || !ToInt(f[2], g.y) || !ToInt(f[3], g.w) || !ToInt(f[4], g.h))
                return fail("bad rectangle");
            // Summed in 64 bits: a corner near the largest int must not wrap into the atlas.
            if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || std::int64_t{g.x} + g.w > atlas_w ||
                std::int64_t{g.y} + g.h > atlas_h)
                return fail("rectangle outside the atlas");
            if (!ToFloat(f[5], g.x_offset) || !ToFloat(f[6], g.y_offset) ||
                !ToFloat(f[7], g.advance) || g.advance < 0)
                return fail("bad offsets or advance");
            Glyph& slot = font.glyphs[static_cast<std::size_t>(code)];
            if (slot.present) return fail("code listed twice");
            slot = g;
        }
    }
    if (!have_magic || !have_height) return fail("incomplete description");
    return FontParseResult{font, {}};
}

} // namespace omega
