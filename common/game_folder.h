// Where this copy of the game keeps its files.
//
// A portable copy is one folder: the executable beside Data/ with the engine library. The game
// reads and writes its files there, whatever folder it was started from.
//
// An installed copy (its folder holds kInstalledMarker, put there by the installation) is never
// written to. Each user gets a folder of their own laid over it: a file is read from the user's
// folder when it is there and from the installation otherwise, and every file is written to the
// user's folder. So a player may keep their own melody list and melodies there too.
//
// The game makes the folder it writes to its working directory, so the names it uses for its own
// files stay relative; only a file read from the installation gets an absolute host path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace gamefolder {

// The file beside Data/ that marks an installed copy.
inline constexpr std::string_view kInstalledMarker = "installed.txt";
// The name of the user's folder inside the folder where programs keep per-user data.
inline constexpr std::string_view kUserFolderName = "tarlin";

// One candidate for the game's folder, as start-up finds it.
struct Candidate {
    std::filesystem::path path;
    bool has_engine = false; // holds Data/ with the engine library
    bool installed = false;  // holds the installation marker
};

// What start-up finds about the process.
struct Surroundings {
    Candidate working_dir;               // the folder the game was started from
    Candidate program_dir;               // the folder of the running executable (empty if unknown)
    std::filesystem::path user_data_root; // where programs keep per-user data (empty if unknown)
};

// Where the game works.
struct Layout {
    std::filesystem::path program; // the game's folder: its engine and the data it ships
    std::filesystem::path work;     // where files are written and read first; `program` when portable
    bool Layered() const { return work != program; }
};

// The game's folder is the working directory when that holds the engine, else the executable's
// folder when that does, else the working directory as it is. An installed copy works in the
// user's folder; nullopt when there is none to be had.
std::optional<Layout> Choose(const Surroundings& s);

// Where programs keep per-user data on this host, from the environment's values (empty when
// unset): $XDG_DATA_HOME if it is an absolute path, otherwise $HOME/.local/share; empty when
// neither gives one.
std::filesystem::path UserDataRoot(std::string_view xdg_data_home, std::string_view home);

// Looks at this process: its working directory, its executable, its environment. The engine is
// looked for as `engine_library` (a Windows-style name, as the game binds it).
Surroundings Survey(std::string_view engine_library);

// Makes `layout` the game's: creates the user's folder and its Data/ when the layout is layered,
// and changes to the folder the game works in. Returns the failure, if any.
std::error_code Enter(const Layout& layout);

// The layout in use; until Enter, the working directory alone.
const Layout& Current();

// A file the game reads: its host path and whether it comes from the installation (read-only).
struct Source {
    std::filesystem::path path;
    bool shipped = false;
};

// Where a Windows-style name is read from: the working folder's file when it exists (or when
// nothing is laid under it), else the installation's when that exists, else the working folder's
// name (so a missing file is reported as missing there).
Source Find(std::string_view windows_name);
inline std::filesystem::path ForReading(std::string_view windows_name) { return Find(windows_name).path; }

// Where a Windows-style name is written: always the working folder.
std::filesystem::path ForWriting(std::string_view windows_name);

// The name to hand to the engine, which opens files itself: unchanged, or, for a file read from
// the installation, its absolute path in Windows-1251 (unchanged when the path has no such form).
std::string ForEngine(std::string_view windows_name);

// The engine library: always the game's own folder's, never a user's.
std::filesystem::path Library(std::string_view windows_name);

} // namespace gamefolder
