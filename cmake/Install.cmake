# `cmake --install`: the game folder (the executable here; the engine library and the data from
# their own folders' rules), the marker that makes it an installed copy, the command on the PATH,
# the licence and, for the Debian package, its changelog; then the package itself (CPack).

set(TARLIN_MAINTAINER "Tarlin developers <team@tarlin.example.org>")

# The marker: a copy with it beside Data/ never writes to its own folder (see
# common/game_folder.h). Its name is the one the game looks for.
file(READ ${PROJECT_SOURCE_DIR}/common/game_folder.h folder_header)
string(REGEX MATCH "kInstalledMarker = \"([^\"]+)\"" _ "${folder_header}")
set(TARLIN_MARKER ${CMAKE_MATCH_1})
if(NOT TARLIN_MARKER)
  message(FATAL_ERROR "common/game_folder.h names no installation marker")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/install/${TARLIN_MARKER}
  "This folder is an installed copy of Тарлинь, the melody quiz. It is only read: each player's\n"
  "settings, name and records are kept in their own folder, $XDG_DATA_HOME/tarlin\n"
  "(~/.local/share/tarlin by default), where their own Data/List.txt and Data/Mid/ may go too.\n")
install(FILES ${CMAKE_BINARY_DIR}/install/${TARLIN_MARKER} DESTINATION ${TARLIN_INSTALL_GAMEDIR})

# The command: a relative link to the executable in the game folder, so that the game, which
# finds its folder from its own executable, finds the installation.
set(tarlin_link_target ${TARLIN_INSTALL_GAMEDIR}/tarlin)
if(NOT IS_ABSOLUTE ${TARLIN_INSTALL_GAMEDIR} AND NOT IS_ABSOLUTE ${TARLIN_INSTALL_BINDIR})
  file(RELATIVE_PATH tarlin_link_target /prefix/${TARLIN_INSTALL_BINDIR} /prefix/${TARLIN_INSTALL_GAMEDIR}/tarlin)
elseif(NOT IS_ABSOLUTE ${TARLIN_INSTALL_GAMEDIR})
  set(tarlin_link_target ${CMAKE_INSTALL_PREFIX}/${TARLIN_INSTALL_GAMEDIR}/tarlin)
endif()
file(REMOVE ${CMAKE_BINARY_DIR}/install/bin/tarlin)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
file(CREATE_LINK ${tarlin_link_target} ${CMAKE_BINARY_DIR}/install/bin/tarlin SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/bin/tarlin DESTINATION ${TARLIN_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package's changelog, which Debian wants beside the copyright file (named as a native
# package's: the project is its own upstream).
option(TARLIN_DEBIAN_CHANGELOG "Install the Debian changelog (for the package)" OFF)
if(TARLIN_DEBIAN_CHANGELOG)
  find_program(GZIP gzip REQUIRED)
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(changelog ${CMAKE_BINARY_DIR}/install/changelog)
  file(WRITE ${changelog}
    "tarlin (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Package built from the project's own sources with CPack.\n\n"
    " -- ${TARLIN_MAINTAINER}  ${changelog_date}\n")
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${GZIP} -9nkf ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(cmake/Package.cmake)
