#include "titles.h"

#include "cp1251.h"

#include <map>

namespace pack {

namespace {

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(cp1251::FoldCase(static_cast<unsigned char>(c)));
    return out;
}

// Blanks and the punctuation that would sit oddly before "…".
bool Dangling(char c) { return c == ' ' || c == ',' || c == '.' || c == ';' || c == ':' || c == '-' || c == '\x96' || c == '\x97'; }

std::string WithEllipsis(std::string_view head, std::string_view suffix) {
    while (!head.empty() && Dangling(head.back())) head.remove_suffix(1);
    return std::string(head) + kEllipsis + std::string(suffix);
}

} // namespace

std::string Shorten(std::string_view title, std::string_view suffix, const FitsButton& fits) {
    std::string whole = std::string(title) + std::string(suffix);
    if (fits(whole)) return whole;
    // The longest head ending before a blank.
    for (std::size_t end = title.rfind(' '); end != std::string_view::npos && end > 0;
         end = title.rfind(' ', end - 1)) {
        std::string candidate = WithEllipsis(title.substr(0, end), suffix);
        if (candidate.size() > suffix.size() + 1 && fits(candidate)) return candidate;
    }
    // One word too long for the button: cut it at a letter.
    for (std::size_t end = title.size(); end > 1; --end) {
        std::string candidate = WithEllipsis(title.substr(0, end - 1), suffix);
        if (fits(candidate)) return candidate;
    }
    return WithEllipsis(title.substr(0, 1), suffix);
}

std::vector<Caption> MakeCaptions(const std::vector<Named>& songs, const FitsButton& fits) {
    std::map<std::string, int> title_count, artist_count;
    for (const Named& song : songs) {
        ++title_count[Folded(song.title)];
        ++artist_count[Folded(song.title) + '\n' + Folded(song.artist)];
    }
    std::vector<Caption> out;
    std::map<std::string, int> taken; // folded captions given so far
    for (const Named& song : songs) {
        const std::string key = Folded(song.title);
        std::string suffix;
        // The artist tells equal titles apart when it is known and differs.
        if (title_count[key] > 1 && !song.artist.empty() && artist_count[key + '\n' + Folded(song.artist)] == 1)
            suffix = " (" + song.artist + ")";
        std::string text = Shorten(song.title, suffix, fits);
        if (!suffix.empty() && !fits(text)) { // an artist too long to leave room for the title
            suffix.clear();
            text = Shorten(song.title, suffix, fits);
        }
        // Still taken (equal titles and artists, or a shortening that met another title): number it.
        for (int n = 2; taken.contains(Folded(text)); ++n)
            text = Shorten(song.title, suffix + " (" + std::to_string(n) + ")", fits);
        ++taken[Folded(text)];
        out.push_back({text, !text.starts_with(song.title)});
    }
    return out;
}

} // namespace pack
