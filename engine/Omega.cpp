#include "Omega.h"

#include "game_folder.h"
#include "library_file.h"

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace engine {

namespace {

// Floating-point exceptions stay masked for the whole run, set before the program's main work:
// a division by zero in drawing code must give an infinity, not a signal.
void MaskFloatingPointExceptions() {
#if defined(__x86_64__) || defined(__i386__)
    const unsigned short x87 = 0x133F; // all six masks, 64-bit precision, round to nearest
    __asm__ volatile("fldcw %0" : : "m"(x87));
    _mm_setcsr(_mm_getcsr() | 0x1F80u); // the SSE unit's six masks
#endif
}

[[maybe_unused]] const bool masked_at_start = (MaskFloatingPointExceptions(), true);

// The loader maps a library as its headers describe it and dies on a cut file: check it first.
bool LooksLoadable(const std::filesystem::path& path) {
#if !defined(__ELF__)
    (void)path;
    return true;
#else
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && libfile::IsWholeElfLibrary(bytes);
#endif
}

} // namespace

bool BindEngine(const char* windows_path) {
    const std::filesystem::path path = gamefolder::Library(windows_path);
    if (!LooksLoadable(path)) return false;
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    // Look every name up first, so a library lacking one leaves the slots untouched.
#define OMEGA_LOOKUP(name) void* name##_address = dlsym(lib, #name);
    OMEGA_FUNCTIONS(OMEGA_LOOKUP)
#undef OMEGA_LOOKUP
#define OMEGA_PRESENT(name) &&name##_address != nullptr
    if (!(true OMEGA_FUNCTIONS(OMEGA_PRESENT))) {
        dlclose(lib);
        return false;
    }
#undef OMEGA_PRESENT
#define OMEGA_FILL(name) name = reinterpret_cast<decltype(name)>(name##_address);
    OMEGA_FUNCTIONS(OMEGA_FILL)
#undef OMEGA_FILL
    return true;
}

} // namespace engine
