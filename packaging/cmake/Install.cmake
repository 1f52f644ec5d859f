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

if(VRX20_WINDOWS)
  install(TARGETS vrx20 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS vrx20-sim vrx20-sim-modem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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
install(FILES ${CMAKE_SOURCE_DIR}/packaging/udev/99-vrx20-ftdi.rules DESTINATION ${VRX20_UDEV_RULES_DIR})

# The Debian package installs into /usr; the desktop entry is written with
# the packaged prefix (CPACK_SET_DESTDIR), not the staging folder.
set(CPACK_PACKAGE_NAME vrx20)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control and evaluation program for the VRX20 supply quality monitor")
set(CPACK_PACKAGE_DESCRIPTION
    "Programs a measurement into the VRX20 monitor, downloads its memory into data files, evaluates them, shows live values and offers service functions. Includes the emulated monitor tools vrx20-sim and vrx20-sim-modem.")
set(CPACK_PACKAGE_CONTACT "VRX20 maintainers <vrx20@localhost>")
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
