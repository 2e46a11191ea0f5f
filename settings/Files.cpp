#include "Files.h"

#include "RunError.h"
#include "game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace files {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor on every path out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

std::string ReadAll(std::string_view windows_path) {
    const fs::path path = gamefolder::ForReading(windows_path);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) runerror::Raise(runerror::FromOpenErrno(errno));
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A folder opens on this system but does not read: as on Windows, access is denied.
            runerror::Raise(errno == EISDIR ? runerror::kAccessDenied : runerror::kReadPastEnd);
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    if (::close(fd.release()) != 0) runerror::Raise(runerror::kReadPastEnd);
    return data;
}

bool FollowLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit for a chain of links
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return true;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return false;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return false;
}

void RaiseIfPresent(std::string_view windows_path) {
    Fd fd(::open(gamefolder::ForReading(windows_path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() >= 0 || errno == ENOENT || errno == ENOTDIR) return;
    runerror::Raise(runerror::FromOpenErrno(errno));
}

void WriteAtomically(std::string_view windows_path, std::string_view bytes) {
    fs::path target = gamefolder::ForWriting(windows_path);
    // Renaming over a link would replace the link; the file behind it is the one to replace.
    if (!FollowLinks(target)) runerror::Raise(runerror::kPathNotFound);
    fs::path temp = target;
    temp += ".tmp";
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) runerror::Raise(runerror::FromOpenErrno(errno));
    const auto fail = [&](int code) {
        ::close(fd.release());
        ::unlink(temp.c_str());
        runerror::Raise(code);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(runerror::kWriteFailed);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) fail(runerror::kWriteFailed);
    if (::close(fd.release()) != 0) {
        ::unlink(temp.c_str());
        runerror::Raise(runerror::kWriteFailed);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        runerror::Raise(runerror::FromOpenErrno(err));
    }
    // Make the rename itself durable; a failure here loses nothing already on disk.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

} // namespace files
