// How wide a title draws on an answer button, measured with the game's own font, so that the list
// builder, the song packer and the checks of the built list all judge a caption the same way.
#pragma once

#include "font.h"

#include <optional>
#include <string>
#include <string_view>

namespace songlist {

class TitleWidth {
public:
    static constexpr int kAtlasSize = 512;     // Data/w_512.GIF
    static constexpr float kScale = 0.8f;      // buttons draw captions at this scale
    static constexpr float kButtonText = 480;  // a 512-wide button less its borders

    // From the text of a font description (Data/Font1.ofi); Error() says why it did not parse.
    explicit TitleWidth(std::string_view description);

    const std::string& Error() const { return error_; }
    bool Loaded() const { return font_.has_value(); }
    // Pixels the Windows-1251 title takes at the button's scale (0 when no font loaded).
    float Width(std::string_view title_1251) const;
    bool Fits(std::string_view title_1251) const { return Width(title_1251) <= kButtonText; }

private:
    std::optional<omega::FontMetrics> font_;
    std::string error_;
};

} // namespace songlist
