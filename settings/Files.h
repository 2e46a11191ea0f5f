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

// Reads a text file by the game's rules: a line ends at LF, a CR right before the LF is dropped;
// past the end, a line reads as empty text and an integer as 0.
class TextReader {
public:
    explicit TextReader(std::string_view windows_path) : data_(ReadAll(windows_path)) {}
    // For text already in memory.
    static TextReader FromText(std::string text) { return TextReader(std::move(text), 0); }

    // The rest of the current line, blanks included; moves to the next line.
    std::string ReadLine();
    // Skips every byte up to 0x20 (blanks, tabs, line ends), converts the run of bytes above 0x20
    // as a signed 32-bit decimal with an optional sign, and skips the rest of that line. A run
    // that is no such number is run-time error 106.
    std::int32_t ReadInt();
    void SkipLine();
    bool AtEnd() const { return pos_ >= data_.size(); }

private:
    TextReader(std::string text, int) : data_(std::move(text)) {}
    std::string data_;
    std::size_t pos_ = 0;
};

// Parses a whole run as a signed 32-bit decimal ("+5", "-12"); false when it is not one.
bool ParseInt32(std::string_view run, std::int32_t& out);

} // namespace files
