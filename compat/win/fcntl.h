// POSIX file opening on Windows, for the game's file code: names are wide-character paths (what
// std::filesystem::path gives on Windows), and every file opens in binary mode, so the files'
// CR LF line ends and their bytes are written and read exactly as they are.
#pragma once
// Treated as a system header: it wraps one, and its #include_next is no portable C++.
#pragma GCC system_header

#include_next <fcntl.h>

#include <io.h>
#include <sys/stat.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// A folder cannot be opened as a file on Windows: asking for one simply fails.
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif

inline int open(const wchar_t* path, int flags, int /*mode*/ = 0) {
    return ::_wopen(path, flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
