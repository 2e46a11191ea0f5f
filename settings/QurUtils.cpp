#include "QurUtils.h"

#include "game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

bool FileExists(std::string_view windows_path) {
    const int fd = ::open(gamefolder::ForReading(windows_path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A folder opens here but is no file to read (on Windows it does not open at all).
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    return ::close(fd) == 0 && regular;
}

bool StrToBool(std::string_view text) { return text == "TRUE"; }

void SetPoint(TPoint2D& point, float x, float y) {
    point.X = x;
    point.Y = y;
}
