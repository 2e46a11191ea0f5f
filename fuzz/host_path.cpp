// Any bytes as a Windows-style file name, resolved in a small folder tree made at start: mixed
// letter case, Russian names, names that are no Windows-1251 text, a link that loops.
#include "host_path.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path root;
void RemoveTree() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(root, ec);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = fs::temp_directory_path() / ("tarlin-fuzz-paths-" + std::to_string(getpid()));
    fs::create_directories(root / "Data/GFX");
    fs::create_directories(root / "data/Mid");
    fs::create_directories(root / "Данные/Мелодии");
    fs::create_directories(root / "日本");
    std::ofstream(root / "Data/GFX/Cur.JPG") << "x";
    std::ofstream(root / "Data/OMEGA.so") << "x";
    std::ofstream(root / "Данные/Мелодии/Вальс.mid") << "x";
    std::error_code ec;
    fs::create_symlink("loop", root / "loop", ec);
    fs::create_symlink("Data", root / "link", ec);
    fs::current_path(root);
    std::atexit(RemoveTree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    // Absolute names would walk the whole machine's folders; the game names files relative.
    if (!name.empty() && (name.front() == '\\' || name.front() == '/')) return 0;
    const fs::path a = hostpath::Resolve(name);
    if (hostpath::Resolve(name) != a) std::abort(); // the same name resolves the same way
    hostpath::ResolveLibrary(name);
    return 0;
}
