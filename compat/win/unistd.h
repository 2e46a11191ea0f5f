// The POSIX calls the game's file code uses beyond <io.h>, on Windows, with wide-character paths.
#pragma once

#include_next <unistd.h>

#include <windows.h>

#include <cerrno>
#include <io.h>

inline int fsync(int fd) { return ::_commit(fd); }

inline int unlink(const wchar_t* path) { return ::_wunlink(path); }

// Replaces the target if it exists, as POSIX rename does (the C library's rename refuses to).
// The error becomes the errno the same failure gives on Linux, so the game reports it alike.
inline int rename(const wchar_t* from, const wchar_t* to) {
    if (::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND: errno = ENOENT; break;
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    default: errno = EACCES; break;
    }
    return -1;
}
