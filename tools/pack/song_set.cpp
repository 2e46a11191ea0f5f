/*
 * Puts a new melody list into the game's data folder and deletes the packer's files that no list
 * needs any more. SwitchOver copies the current List.txt to List.txt.bak, then replaces List.txt
 * with a temporary-file-then-rename write. Only after that does it delete pack-prefixed files in
 * Mid. FreshPrefix makes a prefix for a new set's files from the local time, one that no existing
 * file in Mid uses yet.
 */
#include "song_set.h"

#include "game_folder.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pack {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Written to `temp`, flushed to the disk, then renamed over `path`: a crash leaves either file
// whole.
bool WriteAtomically(const fs::path& path, const std::string& bytes, std::string& error) {
    fs::path temp = path;
    temp += ".new";
    // O_TRUNC makes a leftover .new file from a stopped run get overwritten.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // write may take fewer bytes than asked, so it is repeated until all bytes are written. A
    // result of zero or less ends the loop as a failure.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
        // fsync and close run even after a failed write, so the descriptor is always closed. The
        // data reaches the disk before the rename makes it visible.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        // On any failure the temporary file is removed. The path goes into the error message, but
        // the system's reason does not.
        fs::remove(temp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

fs::path UserDataFolder(const char* xdg_data_home, const char* home) {
    // The game's own rule, so that both find the same folder.
    const fs::path root = gamefolder::UserDataRoot(xdg_data_home != nullptr ? xdg_data_home : "", home != nullptr ? home : "");
    // An empty root stays empty, so callers can tell that there is no usable folder.
    return root.empty() ? root : root / gamefolder::kUserFolderName;
}

std::string ListBytes(const std::vector<ListEntry>& entries) {
    std::string out;
    for (const ListEntry& e : entries) out += e.file + "\r\n" + e.title + "\r\n";
    return out;
}

std::set<std::string> ListedFiles(std::string_view list) {
    std::set<std::string> files;
    for (int line = 0; !list.empty(); ++line) {
        const std::size_t end = list.find('\n');
        std::string_view text = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (line % 2 == 0 && !text.empty()) files.emplace(text);
    }
    return files;
}

std::string FreshPrefix(const fs::path& mid) {
    std::time_t now = std::time(nullptr);
    // When the stamp for this second is already taken, the next second is tried. If Mid cannot be
    // listed, nothing counts as taken and the first stamp is returned.
    for (;; ++now) {
        std::tm parts{};
        localtime_r(&now, &parts);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S-", &parts);
        const std::string prefix = std::string(kPackPrefix) + stamp;
        bool taken = false;
        std::error_code ec;
        for (auto it = fs::directory_iterator(mid, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            taken = taken || it->path().filename().string().starts_with(prefix);
        if (!taken) return prefix;
    }
}

SwitchResult SwitchOver(const fs::path& data, const std::string& list) {
    SwitchResult result;
    const fs::path current = data / "List.txt";
    std::error_code ec;
    std::string old;
    // With no current list there is no backup and no old names to keep.
    if (fs::is_regular_file(current, ec)) {
        old = ReadWhole(current);
        if (!WriteAtomically(data / "List.txt.bak", old, result.error)) return result;
        result.backed_up = true;
    }
    // If the new list cannot be written, ok stays false and no file is removed.
    if (!WriteAtomically(current, list, result.error)) return result;
    result.ok = true;

    std::set<std::string> in_use = ListedFiles(list);
    // Files named by the old list are kept as well, so the backup list still points at files that
    // exist.
    in_use.merge(ListedFiles(old));
    std::vector<fs::path> unused;
    // Files are only collected here and removed afterwards, so the directory is not changed while
    // it is being read.
    for (auto it = fs::directory_iterator(data / "Mid", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kPackPrefix) && !in_use.contains(name)) unused.push_back(it->path());
    }
    for (const fs::path& path : unused)
        if (std::error_code gone; fs::remove(path, gone)) result.removed.push_back(path.filename().string());
    return result;
}

} // namespace pack
