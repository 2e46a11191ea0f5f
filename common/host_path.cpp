/*
 * Maps the game's Windows-style names onto a case-sensitive host file system. Resolve walks the
 * name one component at a time, appending each to the path built so far, and when a component is
 * absent with its exact case it searches the parent folder for a case-insensitive match. Once a
 * component is missing, the later ones are appended as written, with no search. ResolveLibrary
 * swaps a trailing .dll for the host's library suffix before resolving.
 */
#include "host_path.h"

#include "cp1251.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace hostpath {

namespace {

#if defined(_WIN32)
constexpr std::string_view kLibrarySuffix = ".dll";
#elif defined(__APPLE__)
constexpr std::string_view kLibrarySuffix = ".dylib";
#else
constexpr std::string_view kLibrarySuffix = ".so";
#endif

bool Exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link that loops or points nowhere still counts as
    // present and is not swapped for a case match.
    return fs::exists(fs::symlink_status(p, ec));
}

// The entry of `folder` whose name equals `wanted` (Windows-1251) ignoring case, if any.
std::string FindIgnoringCase(const fs::path& folder, std::string_view wanted) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    std::string best;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto as_1251 = cp1251::FromUtf8(name);
        if (!as_1251 || !cp1251::EqualsIgnoreCase(*as_1251, wanted)) continue;
        // The smallest matching name in byte order wins, so the choice does not depend on the
        // order in which the folder lists its entries.
        if (best.empty() || name < best) best = name;
    }
    return best;
}

} // namespace

fs::path Resolve(std::string_view windows_path) { return Resolve(fs::path(), windows_path); }

fs::path Resolve(const fs::path& folder, std::string_view windows_path) {
    fs::path result = folder;
    if (!windows_path.empty() && (windows_path.front() == '\\' || windows_path.front() == '/'))
        result = "/";
    bool parent_exists = true;
    std::size_t start = 0;
    // With <=, the text after the last separator is read too; empty parts from doubled or trailing
    // separators are skipped.
    while (start <= windows_path.size()) {
        std::size_t end = windows_path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = windows_path.size();
        const std::string_view part = windows_path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;

        fs::path next = result / cp1251::ToUtf8(part);
        if (parent_exists && !Exists(next) && part != "." && part != "..") {
            const std::string found = FindIgnoringCase(result, part);
            if (!found.empty()) next = result / found;
        }
        parent_exists = parent_exists && Exists(next);
        result = std::move(next);
    }
    return result;
}

fs::path ResolveLibrary(std::string_view windows_path) { return ResolveLibrary(fs::path(), windows_path); }

fs::path ResolveLibrary(const fs::path& folder, std::string_view windows_path) {
    constexpr std::string_view dll = ".dll";
    if (windows_path.size() >= dll.size() &&
        cp1251::EqualsIgnoreCase(windows_path.substr(windows_path.size() - dll.size()), dll)) {
        std::string renamed(windows_path.substr(0, windows_path.size() - dll.size()));
        renamed += kLibrarySuffix;
        return Resolve(folder, renamed);
    }
    return Resolve(folder, windows_path);
}

} // namespace hostpath
