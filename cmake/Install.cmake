# Installing like any Debian game: the launcher as bin/vexel, the program beneath
# libexec/vexel/, the shipped files in share/vexel/, the desktop entry, the icons and
# the manual page; and a .deb of the same through CPack.
include(GNUInstallDirs)

install(TARGETS vexel RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vexel)
install(PROGRAMS tools/vexel-launcher.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vexel)
install(FILES data/EGAVGA.BGI data/vexel.his ${PROJECT_BINARY_DIR}/run/vexel.pic
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vexel)
install(FILES data/vexel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vexel.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${VEXEL_ICON_SIZES})
  install(FILES ${PROJECT_BINARY_DIR}/icons/vexel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vexel.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexel)
set(CPACK_PACKAGE_VENDOR "The Vexel team")
set(CPACK_PACKAGE_CONTACT "The Vexel team <vexel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-blocks puzzle game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "falling-blocks puzzle game\n Seven kinds of four-block pieces fall into a well ten cells wide; full rows\n flash and vanish, the score raises the level and the speed, and the nine best\n scores are kept with the players' names.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are the Debian packages of the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
