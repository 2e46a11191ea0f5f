// The check a library file passes before the system loader may map it.
#include "library_file.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::string EngineLibrary() {
    std::ifstream in(OMEGA_LIB, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LibraryFile, OnlyTheWholeFilePasses) {
    const std::string whole = EngineLibrary();
    ASSERT_GT(whole.size(), 100000u);
    EXPECT_TRUE(libfile::IsWholeElfLibrary(whole));
    for (const std::size_t cut : {std::size_t{0}, std::size_t{4}, sizeof(Elf64_Ehdr) - 1, sizeof(Elf64_Ehdr),
                                  std::size_t{1000}, std::size_t{4096}, std::size_t{90000}, whole.size() / 2,
                                  whole.size() - 1})
        EXPECT_FALSE(libfile::IsWholeElfLibrary(std::string_view(whole).substr(0, cut))) << cut;
}

// Fields that a damaged or foreign file gets wrong, each in an otherwise whole library.
TEST(LibraryFile, DamagedHeadersAreRefused) {
    const std::string whole = EngineLibrary();
    Elf64_Ehdr h{};
    std::memcpy(&h, whole.data(), sizeof h);
    ASSERT_GT(h.e_phnum, 0);
    const auto with_header = [&](auto change) {
        Elf64_Ehdr copy = h;
        change(copy);
        std::string bytes = whole;
        std::memcpy(bytes.data(), &copy, sizeof copy);
        return bytes;
    };
    // The first loaded segment, so the segment cases damage a segment the loader maps.
    std::size_t load = 0;
    for (std::size_t i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p{};
        std::memcpy(&p, whole.data() + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_LOAD) {
            load = i;
            break;
        }
    }
    const auto with_segment = [&](auto change) {
        Elf64_Phdr p{};
        const std::size_t at = h.e_phoff + load * sizeof p;
        std::memcpy(&p, whole.data() + at, sizeof p);
        change(p);
        std::string bytes = whole;
        std::memcpy(bytes.data() + at, &p, sizeof p);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"magic", with_header([](Elf64_Ehdr& e) { e.e_ident[EI_MAG1] = 'X'; })},
        {"32-bit class", with_header([](Elf64_Ehdr& e) { e.e_ident[EI_CLASS] = ELFCLASS32; })},
        {"byte order", with_header([](Elf64_Ehdr& e) { e.e_ident[EI_DATA] = ELFDATA2MSB; })},
        {"an executable", with_header([](Elf64_Ehdr& e) { e.e_type = ET_EXEC; })},
        {"another machine", with_header([](Elf64_Ehdr& e) { e.e_machine = EM_ARM; })},
        {"program headers past the end", with_header([](Elf64_Ehdr& e) { e.e_phoff = ~std::uint64_t{0} - 8; })},
        {"too many program headers", with_header([](Elf64_Ehdr& e) { e.e_phnum = 0xFFFE; })},
        {"no program header", with_header([](Elf64_Ehdr& e) { e.e_phnum = 0; })},
        {"program header size", with_header([](Elf64_Ehdr& e) { e.e_phentsize = 40; })},
        {"section headers past the end", with_header([](Elf64_Ehdr& e) { e.e_shoff = ~std::uint64_t{0}; })},
        {"too many section headers", with_header([](Elf64_Ehdr& e) { e.e_shnum = 0xFFFF; })},
        {"segment past the end", with_segment([](Elf64_Phdr& p) { p.p_filesz = 1u << 30; })},
        {"segment offset wraps", with_segment([](Elf64_Phdr& p) { p.p_offset = ~std::uint64_t{0} - 16; })},
        {"segment larger in file than in memory", with_segment([](Elf64_Phdr& p) { p.p_memsz = p.p_filesz - 1; })},
    };
    for (const auto& c : cases) EXPECT_FALSE(libfile::IsWholeElfLibrary(c.bytes)) << c.what;
}

} // namespace
