// The host's part of finding the game's folder: one implementation per operating system.
#pragma once

#include <filesystem>

namespace gamefolder::host {

// The running executable, found from the process itself (not from the command line, which may
// name a link or a relative path); empty when it cannot be found.
std::filesystem::path ExecutablePath();

// Where programs keep per-user data; empty when the host gives none.
std::filesystem::path UserDataRoot();

} // namespace gamefolder::host
