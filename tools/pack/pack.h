// tarlin-pack: a folder of songs becomes the game's fifty melodies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pack {

inline constexpr int kSetSize = 50; // the quiz draws from exactly this many melodies

struct Options {
    std::filesystem::path source;
    std::filesystem::path into;   // the game folder (or one laid out like it) that gets Data/
    std::optional<std::uint64_t> seed;
    std::filesystem::path font;   // Font1.ofi; empty: looked for beside the game
    unsigned workers = 2;
};

struct Parsed {
    std::optional<Options> options;
    std::string error; // usage problem; empty with options
};

// The command line; `user_folder` is where the output goes without --into.
Parsed ParseArgs(const std::vector<std::string>& args, const std::filesystem::path& user_folder);

// The order in which `count` candidates are tried: a shuffle fixed by the seed (the same on every
// machine, so that a seed reported once picks the same songs again).
std::vector<std::size_t> ShuffledOrder(std::size_t count, std::uint64_t seed);

// Where the game's font may be: beside the executable (the portable game folder), in the
// installed game's data, in the output folder.
std::vector<std::filesystem::path> FontPlaces(const std::filesystem::path& exe_dir,
                                              const std::filesystem::path& into);

// The whole run; messages go to `err` (with a progress bar when `err_is_terminal`), the summary
// to `out`. Returns the exit code.
int Run(const Options& options, const std::filesystem::path& exe_dir, std::FILE* out, std::FILE* err,
        bool err_is_terminal);

} // namespace pack
