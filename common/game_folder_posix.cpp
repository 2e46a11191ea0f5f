/*
 * The host's part of finding the game's folder on POSIX systems: the executable's path from the
 * /proc/self/exe link, and the per-user data root from XDG_DATA_HOME and the home folder, which
 * comes from the password database when HOME is unset or empty.
 */
#include "game_folder.h"
#include "game_folder_host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace gamefolder::host {

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, not an error.
    return ec ? fs::path() : exe;
}

fs::path UserDataRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string home_dir = home != nullptr ? home : "";
    if (home_dir.empty()) {
        // No HOME (a service, a stripped environment): the account's own home.
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            home_dir = found->pw_dir;
    }
    return gamefolder::UserDataRoot(xdg != nullptr ? xdg : "", home_dir);
}

} // namespace gamefolder::host
