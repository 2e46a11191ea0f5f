#include "title_width.h"

namespace songlist {

TitleWidth::TitleWidth(std::string_view description) {
    auto parsed = omega::ParseFont(description, kAtlasSize, kAtlasSize);
    error_ = std::move(parsed.error);
    font_ = std::move(parsed.metrics);
}

float TitleWidth::Width(std::string_view title_1251) const {
    return font_ ? omega::TextWidth(*font_, title_1251, kScale, 0) : 0.0f;
}

} // namespace songlist
