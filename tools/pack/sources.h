// The songs under a folder: which files are music, what each is called, which cannot be used.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

enum class Kind { Audio, Midi };

struct Source {
    std::filesystem::path path;
    std::string name;     // the path below the scanned folder, UTF-8, for messages
    Kind kind = Kind::Audio;
    std::string title;    // Windows-1251, never empty
    std::string artist;   // Windows-1251; empty when unknown or not spellable
};

struct Scan {
    std::vector<Source> usable;        // in path order
    std::vector<std::string> skipped;  // one line per file left out, naming it and why
};

// Every file under `root`, recursively: MIDI (recognised by its content) is taken as it is, files
// named as MP3, OGG, FLAC or WAV must open as sound; other files are not music and pass unseen.
Scan ScanFolder(const std::filesystem::path& root);

// A Standard MIDI File ("MThd" header of length 6) or one wrapped as RIFF RMID.
bool LooksLikeMidi(std::string_view first_bytes);

// A tag or file name made fit for one line of the list: control characters become blanks, runs of
// blanks one blank, none at either end.
std::string CleanTitle(std::string_view utf8);

} // namespace pack
