#include "window_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace omega {

namespace {
constexpr double kLargestScale = 8; // keeps the arithmetic far from overflow
}

double DisplayScale(float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 1;
    const double steps = std::floor(static_cast<double>(dpi) * 4 / 96) / 4;
    return steps >= 1.25 ? std::min(steps, kLargestScale) : 1;
}

std::optional<Box> FitWindow(int w, int h, std::optional<std::pair<int, int>> at, const Box& usable,
                             double scale) {
    if (w <= 0 || h <= 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
    const bool scaled = std::isfinite(scale) && scale > 1;
    const double factor = scaled ? std::min(scale, kLargestScale) : 1;
    int width = static_cast<int>(std::lround(w * factor));
    int height = static_cast<int>(std::lround(h * factor));

    const auto centred = [&](int x_extent, int y_extent) {
        return Box{usable.x + (usable.w - x_extent) / 2, usable.y + (usable.h - y_extent) / 2, x_extent, y_extent};
    };
    const Box asked = at && !scaled ? Box{at->first, at->second, width, height} : centred(width, height);
    const bool fits = asked.x >= usable.x && asked.y >= usable.y && asked.x + width <= usable.x + usable.w &&
                      asked.y + height <= usable.y + usable.h;
    if (fits) return scaled ? std::optional<Box>(asked) : std::nullopt;

    if (width > usable.w || height > usable.h) {
        // The side that meets the desktop's edge first takes its full extent; the other follows the
        // game's aspect ratio, rounded, so it never passes its own edge.
        const std::int64_t uw = usable.w, uh = usable.h;
        if (uw * h <= uh * w) {
            width = usable.w;
            height = static_cast<int>((uw * h * 2 + w) / (2 * std::int64_t{w}));
        } else {
            height = usable.h;
            width = static_cast<int>((uh * w * 2 + h) / (2 * std::int64_t{h}));
        }
    }
    return centred(width, height);
}

} // namespace omega
