// A shared library is checked before the system loader maps it: the loader trusts the file's
// headers, and a cut or damaged file kills the process (SIGBUS) instead of failing the load.
#pragma once

#include <string_view>

namespace libfile {

// True when `bytes` is a whole ELF shared object for this machine: the header is one, and the
// program headers, the section headers and every loaded segment lie inside the file.
bool IsWholeElfLibrary(std::string_view bytes);

} // namespace libfile
