// The operating system's part on Windows: the desktop size from the system, the error box is the
// system's own message box. Text arrives in Windows-1251 and is shown through the wide-character
// calls, so the box reads right whatever code page the user's Windows runs in.
#include "Platform.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace os {

namespace {

std::int32_t DesktopMetric(std::int32_t index) {
    return index == SM_CXSCREEN ? ::GetSystemMetrics(SM_CXSCREEN)
           : index == SM_CYSCREEN ? ::GetSystemMetrics(SM_CYSCREEN)
                                  : 0;
}

std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(1251, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(1251, 0, text.data(), size, wide.data(), n);
    return wide;
}

} // namespace

std::int32_t (*GetSystemMetrics)(std::int32_t) = DesktopMetric;

void ShowErrorBox(std::string_view caption, std::string_view text) {
    // The same line goes to standard error too: a program started from a console or a script
    // (and the tests) can read it there, where a box is only seen by whoever sits at the screen.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    ::MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::uint64_t HighResolutionCounter() {
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    return static_cast<std::uint64_t>(count.QuadPart);
}

} // namespace os
