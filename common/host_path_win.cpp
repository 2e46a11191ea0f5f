// On Windows the game's own names are the host's names: the file system ignores letter case and
// takes backslashes, so a name only changes its encoding (Windows-1251 to the wide characters the
// system calls take).
#include "host_path.h"

#include <windows.h>

#include <string>

namespace fs = std::filesystem;

namespace hostpath {

namespace {

std::wstring Wide(std::string_view windows_path) {
    if (windows_path.empty()) return {};
    const int size = static_cast<int>(windows_path.size());
    const int n = ::MultiByteToWideChar(1251, 0, windows_path.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(1251, 0, windows_path.data(), size, wide.data(), n);
    return wide;
}

} // namespace

fs::path Resolve(std::string_view windows_path) { return fs::path(Wide(windows_path)); }

// A name with a drive or a leading backslash replaces the folder, as path composition does.
fs::path Resolve(const fs::path& folder, std::string_view windows_path) {
    return folder / fs::path(Wide(windows_path));
}

fs::path ResolveLibrary(std::string_view windows_path) { return Resolve(windows_path); }

fs::path ResolveLibrary(const fs::path& folder, std::string_view windows_path) {
    return Resolve(folder, windows_path);
}

} // namespace hostpath
