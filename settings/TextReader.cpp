#include "TextReader.h"

#include <charconv>

namespace files {

bool ParseInt32(std::string_view run, std::int32_t& out) {
    if (!run.empty() && run.front() == '+') {
        run.remove_prefix(1);
        if (!run.empty() && (run.front() == '-' || run.front() == '+')) return false;
    }
    if (run.empty()) return false;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), out);
    return ec == std::errc{} && end == run.data() + run.size();
}

std::string TextReader::ReadLine() {
    if (AtEnd()) return {};
    const std::size_t lf = data_.find('\n', pos_);
    const std::size_t end = lf == std::string::npos ? data_.size() : lf;
    std::string line = data_.substr(pos_, end - pos_);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    pos_ = lf == std::string::npos ? data_.size() : lf + 1;
    return line;
}

void TextReader::SkipLine() { ReadLine(); }

std::optional<std::int32_t> TextReader::ReadInt() {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!AtEnd() && blank(data_[pos_])) ++pos_;
    if (AtEnd()) return 0;
    const std::size_t start = pos_;
    while (!AtEnd() && !blank(data_[pos_])) ++pos_;
    std::int32_t value = 0;
    if (!ParseInt32(std::string_view(data_).substr(start, pos_ - start), value)) return std::nullopt;
    // The rest of the line is not part of the number. The run stopped at a blank or the end; if
    // that blank is the LF itself, the line is already over.
    if (!AtEnd() && data_[pos_] != '\n') SkipLine();
    else if (!AtEnd()) ++pos_;
    return value;
}

} // namespace files
