#include "RunError.h"

#include "Platform.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace runerror {

int FromOpenErrno(int err) {
    switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    // A full disk, quota or inode table fails the write that needed the room, not the access.
    case ENOSPC:
    case EDQUOT: return kWriteFailed;
    default: return kAccessDenied; // EACCES, EPERM, EISDIR, EROFS, ...
    }
}

void Raise(int code) {
    // The caller's address, as an offset into its module so it reads the same on every run and
    // can be looked up with addr2line.
    const auto* at = static_cast<const char*>(__builtin_return_address(0));
    std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(at);
    Dl_info info{};
    if (dladdr(at, &info) != 0 && info.dli_fbase != nullptr)
        offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    char address[16];
    std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(offset & 0xFFFFFFFFu));
    os::ShowErrorBox("Error", "Runtime error " + std::to_string(code) + " at " + address);
    std::exit(code);
}

} // namespace runerror
