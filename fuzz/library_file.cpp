// Any bytes as the engine library's file: the check before the loader sees it never reads
// outside the bytes it is given.
#include "library_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so AddressSanitizer sees any read past the end.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    libfile::IsWholeElfLibrary(bytes);
    return 0;
}
