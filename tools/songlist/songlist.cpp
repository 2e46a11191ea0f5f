#include "songlist.h"

#include "cp1251.h"
#include "midi_start.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace songlist {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The words that name a kind of piece, each with the forms a title uses. Two titles that share one
// («Марш деревянных солдатиков», «Марш из «Щелкунчика»») can stand side by side on the answer
// buttons and leave a fair player guessing which is which.
struct MainWord {
    std::string_view name;
    std::vector<std::string_view> forms;
};
const std::vector<MainWord>& MainWords() {
    static const std::vector<MainWord> words = {
        {"марш", {"марш", "марша"}},
        {"прелюдия", {"прелюдия", "прелюдии"}},
        {"менуэт", {"менуэт", "менуэта"}},
        {"вальс", {"вальс", "вальса"}},
        {"соната", {"соната", "сонаты"}},
        {"танец", {"танец", "танца", "танцы", "пляска", "пляски"}},
        {"ноктюрн", {"ноктюрн", "ноктюрна"}},
        {"серенада", {"серенада", "серенады"}},
        {"симфония", {"симфония", "симфонии"}},
        {"концерт", {"концерт", "концерта"}},
        {"полонез", {"полонез", "полонеза"}},
        {"колыбельная", {"колыбельная"}},
        {"романс", {"романс", "романса"}},
        {"песня", {"песня", "песенка", "песни"}},
        {"увертюра", {"увертюра", "увертюры"}},
        {"ария", {"ария", "арии"}},
        {"этюд", {"этюд", "этюда"}},
        {"мазурка", {"мазурка", "мазурки"}},
        {"полька", {"полька", "польки"}},
        {"рапсодия", {"рапсодия", "рапсодии"}},
    };
    return words;
}

// Titles that share a main word and still cannot be mistaken for each other at a glance: each
// names a different, famous piece by a word the player knows it by. Only these pairs may share.
constexpr std::string_view kDistinctAtAGlance[][2] = {
    {"Турецкий марш", "Свадебный марш"},
    {"Маленькая ночная серенада", "Серенада Шуберта"},
    {"Пятая симфония", "Сороковая симфония"},
    {"Лунная соната", "Соната до мажор"},
    {"Венгерский танец № 5", "Половецкие пляски"},
};

bool DistinctAtAGlance(std::string_view a, std::string_view b) {
    for (const auto& pair : kDistinctAtAGlance)
        if ((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a)) return true;
    return false;
}

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

// The lower-case words of a Windows-1251 title.
std::vector<std::string> Words(std::string_view title) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : title) {
        const auto b = static_cast<unsigned char>(c);
        if (IsLetter(b)) {
            word.push_back(static_cast<char>(cp1251::FoldCase(b)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

} // namespace

std::string MainWordOf(std::string_view title_utf8) {
    const auto title = cp1251::FromUtf8(title_utf8);
    if (!title) return {};
    const std::vector<std::string> words = Words(*title);
    for (const MainWord& main : MainWords())
        for (const std::string_view form : main.forms)
            if (std::find(words.begin(), words.end(), *cp1251::FromUtf8(form)) != words.end())
                return std::string(main.name);
    return {};
}

AbcHeader ReadAbcHeader(std::string_view abc) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (abc.starts_with(kBom)) abc.remove_prefix(kBom.size());
    AbcHeader header;
    bool in_tune = false;
    while (!abc.empty()) {
        const std::size_t end = abc.find('\n');
        const std::string_view line = abc.substr(0, end);
        abc.remove_prefix(end == std::string_view::npos ? abc.size() : end + 1);
        // A tune starts at its X: field; an ABC file may carry free text before it.
        if (line.starts_with("X:")) {
            in_tune = true;
            continue;
        }
        if (!in_tune) continue;
        if (line.starts_with("K:")) break; // the body follows; later T: lines name sections
        if (line.starts_with("T:") && header.title.empty())
            header.title = std::string(Trim(line.substr(2)));
        else if (line.starts_with("C:") && header.composer.empty())
            header.composer = std::string(Trim(line.substr(2)));
        else if (line.starts_with("%%gain ") || line.starts_with("%%gain\t"))
            header.gain = std::string(Trim(line.substr(6)));
    }
    return header;
}

std::optional<double> ParseGain(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

SourceName ParseSourceName(std::string_view file_name) {
    SourceName out;
    constexpr std::string_view kExt = ".abc";
    if (file_name.size() <= 3 + kExt.size() || !IsDigit(file_name[0]) || !IsDigit(file_name[1]) ||
        file_name[2] != '_' || !file_name.ends_with(kExt))
        return out;
    const std::string_view stem = file_name.substr(3, file_name.size() - 3 - kExt.size());
    const bool plain = std::all_of(stem.begin(), stem.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' || c == '-';
    });
    if (!plain) return out;
    out.number = (file_name[0] - '0') * 10 + (file_name[1] - '0');
    out.stem = std::string(stem);
    out.midi = out.stem + ".mid";
    return out;
}

ListResult BuildList(std::vector<Entry> entries) {
    ListResult result;
    auto& errors = result.errors;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.file_name < b.file_name; });

    std::map<int, std::string> by_number;
    std::map<std::string, std::string> title_owner, midi_owner;
    std::map<std::string, std::vector<const Entry*>> main_word_titles; // with the header read again
    std::string bytes;
    for (const Entry& entry : entries) {
        const SourceName name = ParseSourceName(entry.file_name);
        if (name.stem.empty()) {
            errors.push_back(entry.file_name + ": not named NN_name.abc (name in a-z, 0-9, _ or -)");
            continue;
        }
        if (const auto [it, fresh] = by_number.emplace(name.number, entry.file_name); !fresh)
            errors.push_back(entry.file_name + ": number taken by " + it->second);
        if (const auto [it, fresh] = midi_owner.emplace(name.midi, entry.file_name); !fresh)
            errors.push_back(entry.file_name + ": " + name.midi + " made by " + it->second + " too");

        const AbcHeader header = ReadAbcHeader(entry.abc);
        if (header.title.empty()) {
            errors.push_back(entry.file_name + ": no T: field");
            continue;
        }
        if (!header.gain.empty()) {
            const auto gain = ParseGain(header.gain);
            if (!gain || !ChannelVolumeFor(*gain))
                errors.push_back(entry.file_name + ": %%gain " + header.gain +
                                 " is not a number of dB the build can apply");
        }
        const auto title = cp1251::FromUtf8(header.title);
        if (!title) {
            errors.push_back(entry.file_name + ": title is not UTF-8 that Windows-1251 can spell");
            continue;
        }
        if (std::any_of(title->begin(), title->end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            errors.push_back(entry.file_name + ": control character in the title");
            continue;
        }
        // Two buttons with one caption would make a question that cannot be answered fairly.
        if (const auto [it, fresh] = title_owner.emplace(header.title, entry.file_name); !fresh)
            errors.push_back(entry.file_name + ": title \"" + header.title + "\" used by " +
                             it->second + " too");
        if (const std::string main = MainWordOf(header.title); !main.empty()) {
            auto& sharing = main_word_titles[main];
            for (const Entry* other : sharing) {
                const std::string other_title = ReadAbcHeader(other->abc).title;
                if (!DistinctAtAGlance(header.title, other_title))
                    errors.push_back(entry.file_name + ": \"" + main + "\" names " + other->file_name +
                                     " too; one title per kind of piece");
            }
            sharing.push_back(&entry);
        }
        bytes += name.midi + "\r\n" + *title + "\r\n";
    }
    for (int n = 0; n < kMelodyCount; ++n)
        if (!by_number.contains(n)) errors.push_back("melody " + std::to_string(n) + " is missing");
    if (!by_number.empty() && by_number.rbegin()->first >= kMelodyCount)
        errors.push_back(by_number.rbegin()->second + ": numbers go from 00 to " +
                         std::to_string(kMelodyCount - 1));
    if (errors.empty()) result.bytes = std::move(bytes);
    return result;
}

bool WriteDefaultPlayer(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // symlink_status: a dangling link still counts as the player's file, not as a gap to fill.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = path.string() + ": " + ec.message();
        return false;
    }
    const auto name = cp1251::FromUtf8(kDefaultPlayerUtf8);
    std::ofstream out(path, std::ios::binary);
    out << *name << "\r\n";
    out.close();
    if (!out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace songlist
