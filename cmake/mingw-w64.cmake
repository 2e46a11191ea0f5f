# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the POSIX-threads variant (so that
# std::thread and std::mutex work). Used for the game and for the libraries its engine needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARLIN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARLIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARLIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARLIN_MINGW}-windres)
set(CMAKE_AR ${TARLIN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TARLIN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the prefixes given in CMAKE_PREFIX_PATH
# (the cross-built dependencies, named by TARLIN_WIN_PREFIX in the environment), never from the build machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${TARLIN_MINGW})
if(DEFINED ENV{TARLIN_WIN_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{TARLIN_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
