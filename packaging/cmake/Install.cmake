# Install rules (cmake --install build --prefix <prefix>) and the Debian
# package (cd build && cpack -G DEB). The program finds its shipped files in
# <prefix>/share/vrx20 beside <prefix>/bin; the build folder holds the same
# layout in build/share/vrx20 (links to the sources), so a build runs as it
# is.
include(GNUInstallDirs)

set(VRX20_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vrx20)
set(VRX20_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the udev rule is installed (relative to the prefix)")

# The shipped files: folder in the data folder -> folder of the sources.
set(vrx20_shipped lang=lang help=share/help pictures=share/pictures)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/vrx20)
foreach(pair ${vrx20_shipped})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/share/vrx20/${name} SYMBOLIC)
endforeach()

# The programs the install takes from the build: `programs` builds them all
# (scripts/run.sh builds it, so that an install may follow).
set(vrx20_programs vrx20-sim vrx20-sim-modem)
if(VRX20_WINDOWS)
  list(PREPEND vrx20_programs vrx20)
endif()
install(TARGETS ${vrx20_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_custom_target(programs DEPENDS ${vrx20_programs})

# Manual pages of the programs and the package's changelog, gzipped (-n: no
# name or time in the file) when the build is configured, so that an install
# needs nothing built for them.
find_program(VRX20_GZIP gzip REQUIRED)
set(vrx20_generated ${CMAKE_BINARY_DIR}/packaging)
function(vrx20_gzipped source out)
  configure_file(${source} ${out} @ONLY)
  execute_process(COMMAND ${VRX20_GZIP} -9nc ${out} OUTPUT_FILE ${out}.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(page vrx20 vrx20-sim vrx20-sim-modem)
  vrx20_gzipped(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${vrx20_generated}/man/${page}.1)
  install(FILES ${vrx20_generated}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The changelog's newest entry names the version being built.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/doc/changelog vrx20_newest LIMIT_COUNT 1)
if(NOT vrx20_newest MATCHES "^vrx20 \\(${PROJECT_VERSION}\\) ")
  message(SEND_ERROR "packaging/doc/changelog: the newest entry is not of version ${PROJECT_VERSION}")
endif()
vrx20_gzipped(${CMAKE_SOURCE_DIR}/packaging/doc/changelog ${vrx20_generated}/doc/changelog)
install(FILES ${vrx20_generated}/doc/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/lang/ DESTINATION ${VRX20_DATA_DIR}/lang FILES_MATCHING PATTERN "*.lng")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/help/ DESTINATION ${VRX20_DATA_DIR}/help)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/pictures/ DESTINATION ${VRX20_DATA_DIR}/pictures
        FILES_MATCHING PATTERN "*.jpg")

# The desktop entry names the installed program, so it is written when the
# prefix is known.
set(vrx20_desktop ${CMAKE_BINARY_DIR}/packaging/vrx20.desktop)
install(CODE "set(VRX20_DESKTOP_TEMPLATE [[${CMAKE_SOURCE_DIR}/packaging/desktop/vrx20.desktop.in]])
set(VRX20_DESKTOP_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
set(VRX20_DESKTOP_OUT [[${vrx20_desktop}]])
include([[${CMAKE_SOURCE_DIR}/packaging/cmake/DesktopEntry.cmake]])")
install(FILES ${vrx20_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/desktop/vrx20-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vrx20.xml)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/desktop/vrx20.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/udev/70-vrx20-ftdi.rules DESTINATION ${VRX20_UDEV_RULES_DIR})

# The Debian package installs into /usr; the desktop entry is written with
# the packaged prefix (CPACK_SET_DESTDIR), not the staging folder.
set(CPACK_PACKAGE_NAME vrx20)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control and evaluation program for the VRX20 supply quality monitor")
# Lines of the long description stay within 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Programs a measurement into the VRX20 monitor, downloads its memory into data
files, evaluates them, shows live values and offers service functions.
Includes the emulated monitor tools vrx20-sim and vrx20-sim-modem.")
# The package's maintainer. example.org is a domain reserved for examples
# (RFC 2606): replace it with a real address for a published package.
set(CPACK_PACKAGE_CONTACT "VRX20 developers <vrx20@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the programs link are found by dpkg-shlibdeps; Qt's platform
# plugins are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
