#pragma once

#include "image.h"

#include <filesystem>

namespace gfx {

// Renders an SVG file into a w x h image (its viewBox fitted to that size) with librsvg and
// cairo; throws std::runtime_error when the file cannot be read or rendered.
Rgba RenderSvg(const std::filesystem::path& svg, int w, int h);

// Renders an SVG file into a w x h PNG file with its transparency (the program's icons).
void RenderSvgToPng(const std::filesystem::path& svg, int w, int h, const std::filesystem::path& png);

} // namespace gfx
