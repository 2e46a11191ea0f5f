/*
 * Reads the name as the first line, without its CR LF and cut to kMaxNameLength bytes, and writes
 * it back followed by CR LF.
 */
#include "PlayerFile.h"

std::string ParsePlayerName(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line.substr(0, kMaxNameLength));
}

std::string SerializePlayerName(std::string_view name) { return std::string(name) + "\r\n"; }
