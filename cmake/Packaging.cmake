# The Debian package: "cpack -G DEB" in a Release build directory makes
# kest_VERSION_ARCH.deb, holding what "cmake --install" puts under /usr
# (see Install.cmake), with its dependencies computed from the programs by
# dpkg-shlibdeps (package dpkg-dev).

set(CPACK_PACKAGE_NAME "kest")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kest developers")
set(KEST_PACKAGE_MAINTAINER "Kest developers <kest@example.org>"
    CACHE STRING "Maintainer of the Debian package, name and mail address")
set(CPACK_PACKAGE_CONTACT "${KEST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the console, xboard and UCI interfaces")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kest is a chess engine with rotated bitboards, a principal-variation
search with null move, check extensions and a quiescence search, and a
transposition table that lasts from move to move. It plays at the text
console, or under a graphical interface that speaks the xboard (WinBoard)
or the UCI protocol, and it registers itself in xboard's engine list.
.
The package holds two programs: kestx, the full engine with its opening
book built from PGN games, settings file, game record, benchmark and speed
test; and kest, an earlier and smaller edition with its own console, a
log file and a tuner of its move ordering.")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")

set(KEST_PACKAGE_PLUGINDIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${KEST_INSTALL_PLUGINDIR}")
configure_file("${PROJECT_SOURCE_DIR}/dist/postinst.in" "${PROJECT_BINARY_DIR}/dist/postinst" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/dist/postinst")

find_program(KEST_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT KEST_DPKG_SHLIBDEPS)
  message(STATUS "dpkg-shlibdeps (package dpkg-dev) not found: a package made now would lack its dependencies")
endif()

include(CPack)
