/*
 * Decides from the file's bytes alone whether the loader can map a 64-bit ELF shared object. The
 * header's identity, byte order and machine are checked first. Then the program and section header
 * tables must fit in the bytes, and each loaded, dynamic or interpreter segment must lie within
 * the file. Every field is read through ReadAt, which refuses one that would run past the end, so
 * bytes of any length give a plain true or false.
 */
#include "library_file.h"

#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace libfile {

namespace {

#if defined(__x86_64__)
constexpr std::uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = EM_AARCH64;
#else
constexpr std::uint16_t kMachine = EM_NONE; // any machine; the loader decides
#endif

template <typename T>
bool ReadAt(std::string_view bytes, std::uint64_t offset, T& out) {
    // The subtraction comes after the offset check, so a huge offset cannot wrap a sum round and
    // pass.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// A table of `count` entries of `entry` bytes at `offset` lies inside the file.
bool TableFits(std::string_view bytes, std::uint64_t offset, std::uint64_t count, std::uint64_t entry) {
    if (count == 0) return true;
    if (offset > bytes.size()) return false;
    // Division instead of count * entry cannot overflow; for example, 100 bytes left and 56-byte
    // entries allow one entry.
    return count <= (bytes.size() - offset) / entry;
}

} // namespace

bool IsWholeElfLibrary(std::string_view bytes) {
    Elf64_Ehdr h{};
    if (!ReadAt(bytes, 0, h)) return false;
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != ELFCLASS64 ||
        h.e_ident[EI_VERSION] != EV_CURRENT || h.e_version != EV_CURRENT || h.e_type != ET_DYN)
        return false;
    const unsigned char host_order = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (h.e_ident[EI_DATA] != host_order) return false;
    if (kMachine != EM_NONE && h.e_machine != kMachine) return false;
    if (h.e_ehsize != sizeof(Elf64_Ehdr) || h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phnum == 0 ||
        h.e_phnum == PN_XNUM)
        return false;
    if (!TableFits(bytes, h.e_phoff, h.e_phnum, sizeof(Elf64_Phdr))) return false;
    if (h.e_shoff != 0) {
        if (h.e_shentsize != sizeof(Elf64_Shdr) || !TableFits(bytes, h.e_shoff, h.e_shnum, sizeof(Elf64_Shdr)))
            return false;
    }
    bool loads = false;
    for (std::uint64_t i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p{};
        if (!ReadAt(bytes, h.e_phoff + i * sizeof(Elf64_Phdr), p)) return false;
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC && p.p_type != PT_INTERP) continue;
        // The loader maps and reads these straight from the file.
        if (p.p_offset > bytes.size() || p.p_filesz > bytes.size() - p.p_offset) return false;
        if (p.p_type == PT_LOAD) {
            if (p.p_filesz > p.p_memsz) return false;
            loads = true;
        }
    }
    // True only when at least one segment is loaded.
    return loads;
}

} // namespace libfile
