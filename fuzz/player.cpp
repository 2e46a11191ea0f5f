// Any bytes as "Data\Player.txt": a name of at most 100 bytes without a line end, written and
// read back the same.
#include "PlayerFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = ParsePlayerName(std::string_view(reinterpret_cast<const char*>(data), size));
    if (name.size() > kMaxNameLength || name.find('\n') != std::string::npos) std::abort();
    if (ParsePlayerName(SerializePlayerName(name)) != name) std::abort();
    return 0;
}
