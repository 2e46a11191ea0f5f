// Where a melody set goes and how a new one replaces the old: the new files are written beside
// the old ones under names of their own, and a single rename of the list switches the game over.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// The installed game's per-user folder: $XDG_DATA_HOME/tarlin, or ~/.local/share/tarlin when
// XDG_DATA_HOME is unset, empty or not absolute (as the XDG base directory rules say). Empty when
// neither it nor HOME is usable.
std::filesystem::path UserDataFolder(const char* xdg_data_home, const char* home);

struct ListEntry {
    std::string file;  // relative to Data\Mid\, ASCII
    std::string title; // Windows-1251
};

// Data/List.txt: file name and title of each melody, CR LF after every line.
// The whole file's bytes; empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path);

std::string ListBytes(const std::vector<ListEntry>& entries);

// The file names a list names (its odd lines), for deciding which old files are still in use.
std::set<std::string> ListedFiles(std::string_view list_bytes);

// Files the packer wrote start with this; the packer never removes any other file.
inline constexpr std::string_view kPackPrefix = "pack-";

// A prefix no file in `mid` starts with yet, made from the time: "pack-20261213-014502-".
std::string FreshPrefix(const std::filesystem::path& mid);

struct SwitchResult {
    bool ok = false;
    bool backed_up = false; // the old list was kept as List.txt.bak
    std::string error;
    std::vector<std::string> removed; // packer's files that no list names any more
};

// Makes `list` the game's Data/List.txt under `data`: the old list is copied to List.txt.bak,
// the new one written beside and renamed over it. Then the packer's files in Data/Mid that neither
// list names (older sets, leftovers of a stopped run) are removed.
SwitchResult SwitchOver(const std::filesystem::path& data, const std::string& list);

} // namespace pack
