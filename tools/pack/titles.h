// The captions of the answer buttons: one per song, all distinct, each fitting its button.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

inline constexpr char kEllipsis = '\x85'; // "…" in Windows-1251

// Whether a Windows-1251 caption fits its button.
using FitsButton = std::function<bool(std::string_view)>;

// `title` + `suffix` when it fits; otherwise the title cut at the last word boundary that leaves
// room for "…" and the suffix (at a letter when even the first word is too wide).
std::string Shorten(std::string_view title, std::string_view suffix, const FitsButton& fits);

struct Caption {
    std::string text;       // Windows-1251
    bool shortened = false;
};

struct Named {
    std::string title;  // Windows-1251
    std::string artist; // Windows-1251, may be empty
};

// Captions in the songs' order. Titles equal but for letter case get their artist added, or a
// number where the artist does not tell them apart; every caption is shortened to fit.
std::vector<Caption> MakeCaptions(const std::vector<Named>& songs, const FitsButton& fits);

} // namespace pack
