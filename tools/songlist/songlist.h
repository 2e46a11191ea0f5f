// Builds the game's melody list from the ABC sources: each source gives its MIDI file's name (from
// its own file name) and the title the answer buttons show (its first T: field).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace songlist {

// The quiz draws from exactly this many melodies; a shorter list would leave empty buttons.
inline constexpr int kMelodyCount = 50;

struct AbcHeader {
    std::string title;    // first T: field, UTF-8, blanks trimmed; empty when there is none
    std::string composer; // first C: field, likewise
    std::string gain;     // the "%%gain" directive's text, e.g. "-2.5": dB the build adds to
                          // the melody's level to even out loudness; empty when there is none
};

// The gain of a "%%gain" directive in dB, nullopt when it is not a plain decimal number.
std::optional<double> ParseGain(std::string_view text);

// Reads the header fields of the first tune in an ABC text (up to its K: field).
AbcHeader ReadAbcHeader(std::string_view abc);

// The word of a title that names a kind of piece («марш», «вальс», «соната»...), in its plain
// form, or "" when the title has none of them. No two titles of a list may share one.
std::string MainWordOf(std::string_view title_utf8);

struct SourceName {
    int number = -1;     // NN of "NN_name.abc"
    std::string stem;    // "name"
    std::string midi;    // "name.mid", the file the build makes in Data/Mid/
};

// Splits a source file name "NN_name.abc"; the name is lower-case ASCII letters, digits, '_' and
// '-', so that the game finds the MIDI file on any file system. Empty stem on a name that breaks
// the pattern.
SourceName ParseSourceName(std::string_view file_name);

struct Entry {
    std::string file_name; // the source's file name, for messages
    std::string abc;       // its text
};

struct ListResult {
    std::string bytes;               // List.txt: Windows-1251, CR LF, two lines per melody
    std::vector<std::string> errors; // every problem found; bytes is empty when there is any
};

// The list for the given sources, which must be numbered 00 to kMelodyCount - 1 without gaps,
// each with a title that Windows-1251 can spell, titles and MIDI names all distinct, and no two
// titles with the same main word.
ListResult BuildList(std::vector<Entry> entries);

// The name a new game folder starts with.
inline constexpr std::string_view kDefaultPlayerUtf8 = "Игрок";

// Writes the default player file unless one is already there (it holds the player's own name).
// Returns false with a message on failure; true when written or left alone.
bool WriteDefaultPlayer(const std::filesystem::path& path, std::string& error);

} // namespace songlist
