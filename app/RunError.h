// Run-time errors: every failed file operation ends the program at once with a message box
// "Runtime error <n> at <address>" (caption "Error") and <n> as the exit code.
#pragma once

namespace runerror {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kReadPastEnd = 100; // also a short read
constexpr int kWriteFailed = 101;
constexpr int kInvalidNumber = 106;

// The error number that fits an errno value from a failed open, create or rename.
int FromOpenErrno(int err);

// Shows the message and ends the process; the address is that of the failing call.
[[noreturn]] __attribute__((noinline)) void Raise(int code);

} // namespace runerror
