// The few POSIX dynamic-loading calls the game uses, over the Windows loader. A library is loaded
// from its full path, and its own dependencies are searched for in its folder and then in the
// system's folder only: never in the current folder or along PATH, so a stray DLL of the same
// name elsewhere cannot take the place of the one shipped beside the engine.
#pragma once

#include <windows.h>

#include <filesystem>

#define RTLD_NOW 2
#define RTLD_LOCAL 0

inline void* dlopen(const wchar_t* file, int /*mode*/) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) return nullptr;
    // No "cannot find a DLL" box from the system: a failure is reported by the caller.
    const UINT old_mode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = ::LoadLibraryExW(full.c_str(), nullptr,
                                      LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
                                          LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetErrorMode(old_mode);
    return reinterpret_cast<void*>(module);
}

inline void* dlsym(void* handle, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), name));
}

inline int dlclose(void* handle) {
    return ::FreeLibrary(static_cast<HMODULE>(handle)) ? 0 : -1;
}

struct Dl_info {
    const char* dli_fname;
    void* dli_fbase;
    const char* dli_sname;
    void* dli_saddr;
};

// Only the module's base address is filled in: that is all the error reports use.
inline int dladdr(const void* address, Dl_info* info) {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
        return 0;
    *info = Dl_info{nullptr, reinterpret_cast<void*>(module), nullptr, nullptr};
    return 1;
}
