// The POSIX calls the game's file code uses beyond <io.h>, on Windows, with wide-character paths.
#pragma once
// Treated as a system header: it wraps one, and its #include_next is no portable C++.
#pragma GCC system_header

#include_next <unistd.h>

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <io.h>

// The C library counts bytes in unsigned int; the POSIX signatures, for the game's size_t counts.
// A count past INT_MAX is cut short, which the callers' loops already handle as a partial transfer.
inline ssize_t read(int fd, void* buffer, std::size_t count) {
    return ::_read(fd, buffer, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count));
}
inline ssize_t write(int fd, const void* buffer, std::size_t count) {
    return ::_write(fd, buffer, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count));
}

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
