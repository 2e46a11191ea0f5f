// File access for every file the game reads or writes. A failure is always a run-time error
// (see app/RunError.h); saving never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// The whole file, opened by its Windows-style name.
std::string ReadAll(std::string_view windows_path);

// Replaces the file with `bytes`: writes a temporary file beside it and renames it over the old
// one, so a failure at any point leaves the old file exactly as it was. A symbolic link stays a
// link: the file it points to is the one replaced.
void WriteAtomically(std::string_view windows_path, std::string_view bytes);

// For a file that FileExists did not find: when something is there all the same (a file that
// does not open for reading), stops with the open's run-time error, so that the game never puts
// defaults in place of a file it could not read. Returns when nothing is there.
void RaiseIfPresent(std::string_view windows_path);

// Where a save lands: the path itself, or the end of its chain of symbolic links (a dangling
// link ends at the file it names). False for a chain that loops or runs too long.
bool FollowLinks(std::filesystem::path& path);

} // namespace files
