#include "game_folder.h"

#include "cp1251.h"
#include "game_folder_host.h"
#include "host_path.h"

namespace fs = std::filesystem;

namespace gamefolder {

namespace {

Layout g_layout; // empty paths: the working directory, nothing laid under it

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool IsAbsolute(std::string_view windows_name) {
    return !windows_name.empty() && (windows_name.front() == '\\' || windows_name.front() == '/');
}

Candidate Examine(fs::path folder, std::string_view engine_library) {
    Candidate c;
    c.has_engine = !folder.empty() && Exists(hostpath::ResolveLibrary(folder, engine_library));
    c.installed = c.has_engine && Exists(folder / kInstalledMarker);
    c.path = std::move(folder);
    return c;
}

} // namespace

std::optional<Layout> Choose(const Surroundings& s) {
    const Candidate& game = s.working_dir.has_engine || !s.program_dir.has_engine ? s.working_dir : s.program_dir;
    if (!game.installed) return Layout{game.path, game.path};
    if (s.user_data_root.empty()) return std::nullopt;
    return Layout{game.path, s.user_data_root / kUserFolderName};
}

fs::path UserDataRoot(std::string_view xdg_data_home, std::string_view home) {
    // A relative value is no valid setting: it is ignored, as if unset.
    if (fs::path xdg(xdg_data_home); xdg.is_absolute()) return xdg;
    if (fs::path h(home); h.is_absolute()) return h / ".local" / "share";
    return {};
}

Surroundings Survey(std::string_view engine_library) {
    std::error_code ec;
    Surroundings s;
    s.working_dir = Examine(fs::current_path(ec), engine_library);
    s.program_dir = Examine(host::ExecutablePath().parent_path(), engine_library);
    s.user_data_root = host::UserDataRoot();
    return s;
}

namespace {

// Creates the missing folders of `folder`, outermost first, each private to the user as per-user
// data folders should be.
std::error_code MakePrivateFolders(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::is_directory(status)) return {};
    if (fs::exists(status)) return std::make_error_code(std::errc::not_a_directory);
    if (folder.has_parent_path() && folder.parent_path() != folder)
        if (const auto parent_ec = MakePrivateFolders(folder.parent_path())) return parent_ec;
    if (!fs::create_directory(folder, ec)) {
        if (ec) return ec;
        return fs::is_directory(folder, ec) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return {};
}

} // namespace

std::error_code Enter(const Layout& layout) {
    if (layout.Layered()) {
        if (const auto ec = MakePrivateFolders(layout.work)) return ec;
        // The player's own data folder may be spelt in any letter case.
        if (const auto ec = MakePrivateFolders(hostpath::Resolve(layout.work, "Data"))) return ec;
    }
    std::error_code ec;
    if (!layout.work.empty()) fs::current_path(layout.work, ec);
    if (ec) return ec;
    g_layout = layout;
    return {};
}

const Layout& Current() { return g_layout; }

Source Find(std::string_view windows_name) {
    fs::path own = hostpath::Resolve(windows_name);
    if (!g_layout.Layered() || IsAbsolute(windows_name) || Exists(own)) return {std::move(own), false};
    fs::path shipped = hostpath::Resolve(g_layout.program, windows_name);
    if (Exists(shipped)) return {std::move(shipped), true};
    return {std::move(own), false};
}

fs::path ForWriting(std::string_view windows_name) { return hostpath::Resolve(windows_name); }

std::string ForEngine(std::string_view windows_name) {
    if (!g_layout.Layered()) return std::string(windows_name);
    const Source source = Find(windows_name);
    if (!source.shipped) return std::string(windows_name);
    return cp1251::FromUtf8(source.path.string()).value_or(std::string(windows_name));
}

fs::path Library(std::string_view windows_name) {
    if (!g_layout.Layered()) return hostpath::ResolveLibrary(windows_name);
    return hostpath::ResolveLibrary(g_layout.program, windows_name);
}

} // namespace gamefolder
