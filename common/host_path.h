// The game and its engine name files the Windows way: relative, with backslashes, in any letter
// case, in Windows-1251 ("Data\GFX\Cur.JPG", "DATA\OMEGA.dll"). These helpers find the host file.
#pragma once

#include <filesystem>
#include <string_view>

namespace hostpath {

// Backslashes (and slashes) separate components; each component that does not exist with its
// exact letter case is replaced by the entry of its folder that matches it case-insensitively
// (the first in name order if several do). A component that matches nothing is kept as written,
// so a file about to be created gets the name asked for. Names are converted to UTF-8 for the host.
std::filesystem::path Resolve(std::string_view windows_path);

// As Resolve, for a relative name inside `folder` (a host path, taken as it is); an absolute name
// ignores the folder.
std::filesystem::path Resolve(const std::filesystem::path& folder, std::string_view windows_path);

// As Resolve, with a trailing ".dll" replaced by the host's suffix for shared libraries.
std::filesystem::path ResolveLibrary(std::string_view windows_path);
std::filesystem::path ResolveLibrary(const std::filesystem::path& folder, std::string_view windows_path);

} // namespace hostpath
