// Text files read by the game's rules, on bytes already in memory: a line ends at LF, a CR right
// before the LF is dropped; past the end, a line reads as empty text and an integer as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

class TextReader {
public:
    explicit TextReader(std::string text) : data_(std::move(text)) {}
    static TextReader FromText(std::string text) { return TextReader(std::move(text)); }

    // The rest of the current line, blanks included; moves to the next line.
    std::string ReadLine();
    // Skips every byte up to 0x20 (blanks, tabs, line ends), converts the run of bytes above 0x20
    // as a signed 32-bit decimal with an optional sign, and skips the rest of that line. A run
    // that is no such number gives nullopt (the game's run-time error 106).
    std::optional<std::int32_t> ReadInt();
    void SkipLine();
    bool AtEnd() const { return pos_ >= data_.size(); }

private:
    std::string data_;
    std::size_t pos_ = 0;
};

// Parses a whole run as a signed 32-bit decimal ("+5", "-12"); false when it is not one.
bool ParseInt32(std::string_view run, std::int32_t& out);

} // namespace files
