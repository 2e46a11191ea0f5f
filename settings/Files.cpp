#include "Files.h"

#include "RunError.h"
#include "game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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

void WriteAtomically(std::string_view windows_path, std::string_view bytes) {
    const fs::path target = gamefolder::ForWriting(windows_path);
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

bool ParseInt32(std::string_view run, std::int32_t& out) {
    if (!run.empty() && run.front() == '+') {
        run.remove_prefix(1);
        if (!run.empty() && (run.front() == '-' || run.front() == '+')) return false;
    }
    if (run.empty()) return false;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), out);
    return ec == std::errc{} && end == run.data() + run.size();
}

std::string TextReader::ReadLine() {
    if (AtEnd()) return {};
    const std::size_t lf = data_.find('\n', pos_);
    const std::size_t end = lf == std::string::npos ? data_.size() : lf;
    std::string line = data_.substr(pos_, end - pos_);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    pos_ = lf == std::string::npos ? data_.size() : lf + 1;
    return line;
}

void TextReader::SkipLine() { ReadLine(); }

std::int32_t TextReader::ReadInt() {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!AtEnd() && blank(data_[pos_])) ++pos_;
    if (AtEnd()) return 0;
    const std::size_t start = pos_;
    while (!AtEnd() && !blank(data_[pos_])) ++pos_;
    std::int32_t value = 0;
    if (!ParseInt32(std::string_view(data_).substr(start, pos_ - start), value))
        runerror::Raise(runerror::kInvalidNumber);
    // The rest of the line is not part of the number. The run stopped at a blank or the end; if
    // that blank is the LF itself, the line is already over.
    if (!AtEnd() && data_[pos_] != '\n') SkipLine();
    else if (!AtEnd()) ++pos_;
    return value;
}

} // namespace files
