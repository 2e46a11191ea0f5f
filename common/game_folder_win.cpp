// The host's part of finding the game's folder on Windows: the executable from the loader, and
// the per-user data folder is the roaming application data folder (%APPDATA%).
#include "game_folder.h"
#include "game_folder_host.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace fs = std::filesystem;

namespace gamefolder::host {

fs::path ExecutablePath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return fs::path(name);
        }
        name.resize(name.size() * 2); // a long path: try again with room for it
    }
}

fs::path UserDataRoot() {
    PWSTR folder = nullptr;
    fs::path root;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder)))
        root = fs::path(folder);
    ::CoTaskMemFree(folder);
    return root;
}

} // namespace gamefolder::host
