# The Debian package, made by CPack from `cmake --install` (scripts/package.sh runs it): its
# run-time dependencies come from the binaries (dpkg-shlibdeps), plus the General MIDI SoundFont
# the engine plays MIDI melodies with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarlin developers")
set(CPACK_PACKAGE_CONTACT "${TARLIN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "melody quiz game with a Russian interface")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARLIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarlin.example.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fluid-soundfont-gm)
# The synopsis is the summary above; CPack indents each line of this for the control file.
set(CPACK_PACKAGE_DESCRIPTION "Тарлинь plays a melody and you pick its title among six buttons before the
37.5-second countdown runs out: twenty-five melodies a game out of fifty
public-domain tunes, points for speed and a ten-entry high-score table.

Each player's name, settings and records are kept in their own folder,
~/.local/share/tarlin, where a player may also put a melody set of their own.")
include(CPack)
