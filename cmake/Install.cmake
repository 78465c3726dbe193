# What "cmake --install" puts where, under CMAKE_INSTALL_PREFIX (and
# DESTDIR, when set):
#
#   games/kestx, games/kest                      the programs
#   share/man/man6/kestx.6.gz, kest.6.gz         their manual pages
#   share/doc/kest/                              README.md.gz, copyright, changelog.gz
#   share/doc/kest/examples/kestx.ini            a settings file to copy
#   share/games/plugins/xboard/kestx.eng, kest.eng
#                                                the engine registrations xboard
#                                                reads to list installed engines
#
# At start-up xboard reads every *.eng file in
# /usr/share/games/plugins/xboard and /usr/local/share/games/plugins/xboard
# that is newer than the settings it saved last, and adds the engine line
# the file holds to its engine list unless the list contains that text
# already; pychess reads the same files. The engines start in the
# interface's working directory (xboard's own, pychess's engine directory),
# where they read and write their files. kestx is named as the peers name
# themselves, by its name on the PATH; kest by its full path, because the
# bare "kest" is part of "kestx" and xboard would take it as listed
# whenever kestx's file came first.
#
# The programs go into the prefix's games directory (/usr/games,
# /usr/local/games), as Debian installs its chess engines and games;
# -DKEST_INSTALL_BINDIR=bin gives the plain layout.

include(GNUInstallDirs)

# Directories made by the installation are 0755, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(KEST_INSTALL_BINDIR "games" CACHE STRING "Directory of the installed programs, under the prefix")
set(KEST_INSTALL_PLUGINDIR "${CMAKE_INSTALL_DATAROOTDIR}/games/plugins"
    CACHE STRING "Directory of the engine registrations for chess interfaces, under the prefix")

set(kest_dist "${PROJECT_SOURCE_DIR}/dist")
set(kest_dist_build "${PROJECT_BINARY_DIR}/dist")

# The manual pages, the change log and the README are installed
# compressed, as Debian wants them; -n leaves the name and time out, so
# that two builds of the same sources give the same files.
find_program(KEST_GZIP gzip REQUIRED)
set(kest_compressed)
foreach(source dist/kestx.6 dist/kest.6 dist/changelog README.md)
  get_filename_component(name "${source}" NAME)
  set(copy "${kest_dist_build}/${name}")
  add_custom_command(
    OUTPUT "${copy}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/${source}" "${copy}"
    COMMAND "${KEST_GZIP}" -9 -n -f "${copy}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
    VERBATIM)
  list(APPEND kest_compressed "${copy}.gz")
endforeach()
add_custom_target(kest_install_files ALL DEPENDS ${kest_compressed})

install(TARGETS kestx kest RUNTIME DESTINATION "${KEST_INSTALL_BINDIR}")
install(FILES "${kest_dist_build}/kestx.6.gz" "${kest_dist_build}/kest.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${kest_dist_build}/README.md.gz" "${kest_dist}/copyright" "${kest_dist_build}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${kest_dist}/kestx.ini" DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
# The registrations are written at installation: kest's holds its full
# path under the prefix the installation goes to, known only then. xboard
# lists an engine only when its registration starts, word for word, with
# the line that names xboard's plugin format and its version 0.0; the line
# is put together from those words here.
string(CONCAT kest_registration_header "plugin" " " "sp" "ec" " 0.0")
install(CODE "set(kest_bindir \"${KEST_INSTALL_BINDIR}\")
set(kest_plugindir \"${KEST_INSTALL_PLUGINDIR}\")
set(kest_registrations \"${kest_dist_build}/registrations\")
set(kest_registration_header \"${kest_registration_header}\")")
install(CODE [[
file(WRITE "${kest_registrations}/kestx.eng" "${kest_registration_header}\nkestx\nchess\n")
file(WRITE "${kest_registrations}/kest.eng"
     "${kest_registration_header}\n${CMAKE_INSTALL_PREFIX}/${kest_bindir}/kest\nchess\n")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${kest_plugindir}/xboard" TYPE FILE
     FILES "${kest_registrations}/kestx.eng" "${kest_registrations}/kest.eng")
# The registrations get the time of the installation, so that xboard takes
# them even when its settings are newer than the files (the package does
# the same when it is installed).
file(TOUCH "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${kest_plugindir}/xboard/kestx.eng"
     "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${kest_plugindir}/xboard/kest.eng")
]])
