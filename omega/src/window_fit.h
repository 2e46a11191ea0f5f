// Where a window opens and how large: the game's W x H as asked, unless the desktop cannot show
// it there, or the display is dense enough that W x H pixels would look tiny. Pure arithmetic, so
// it is tested without a display.
#pragma once

#include <optional>
#include <utility>

namespace omega {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

// The factor a window's size is multiplied by on a display of this density (dots per inch, 96 is
// a plain desktop): whole quarter steps rounded down, and 1 below 1.25 or for a reading that makes
// no sense. A bogus large reading is harmless: the window is fitted to the desktop afterwards.
double DisplayScale(float dpi);

// The window for a w x h game asked for at `at` (nothing: centred), scaled by `scale`, on a
// desktop whose usable area is `usable`. Nothing when the window opens as asked: unscaled, and
// wholly inside the usable area. Otherwise the window keeps the game's aspect ratio, is no larger
// than the usable area, and is centred in it.
std::optional<Box> FitWindow(int w, int h, std::optional<std::pair<int, int>> at, const Box& usable,
                             double scale);

} // namespace omega
