# Installing as Debian lays out a game: the launcher (written from tools/vexel-launcher.sh)
# as games/vexel, the program beneath lib/games/vexel/, the shipped files in
# share/games/vexel/, the desktop entry, the AppStream metainfo, the icons, the
# compressed manual page, the copyright file, the changelog and the README; and a .deb
# of the same through CPack, stripped.
include(GNUInstallDirs)
# The game's files are the package vexel; the scores service, where it is built, its own
# package vexel-scores, so that players get none of its libraries.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

# Who answers for the package. A setting, so that a packager names a real address.
set(VEXEL_MAINTAINER "Vexel developers <vexel@vexel.invalid>" CACHE STRING "the package's maintainer")

find_program(GZIP gzip REQUIRED)
set(DOC_DIR ${PROJECT_BINARY_DIR}/doc)
# Compressed as Debian wants them: best compression, no name or time inside (the README
# too, as Debian compresses every document of more than 4 kB).
foreach(pair "data/vexel.6|vexel.6.gz" "data/changelog|changelog.gz" "README.md|README.md.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${DOC_DIR}/${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DOC_DIR}
                     COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${DOC_DIR}/${compressed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     COMMENT "Compressing ${source}")
  list(APPEND VEXEL_COMPRESSED_DOCS ${DOC_DIR}/${compressed})
endforeach()
add_custom_target(compressed-docs ALL DEPENDS ${VEXEL_COMPRESSED_DOCS})

# The launcher, from its template, with the shipped files and the options that take a file.
set(VEXEL_LAUNCHER ${PROJECT_BINARY_DIR}/vexel-launcher.sh)
add_custom_command(OUTPUT ${VEXEL_LAUNCHER}
                   COMMAND make_texts launcher ${PROJECT_SOURCE_DIR}/tools/vexel-launcher.sh ${VEXEL_LAUNCHER}
                   DEPENDS make_texts ${PROJECT_SOURCE_DIR}/tools/vexel-launcher.sh
                   COMMENT "Writing the launcher")
add_custom_target(launcher ALL DEPENDS ${VEXEL_LAUNCHER})

install(TARGETS vexel RUNTIME DESTINATION lib/games/vexel)
install(PROGRAMS ${VEXEL_LAUNCHER} DESTINATION games RENAME vexel)
vexel_shipped_paths(VEXEL_SHIPPED_PATHS ${PROJECT_BINARY_DIR}/run)
install(FILES ${VEXEL_SHIPPED_PATHS} DESTINATION share/games/vexel)
install(FILES data/vexel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vexel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DOC_DIR}/vexel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/copyright ${DOC_DIR}/changelog.gz ${DOC_DIR}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size ${VEXEL_ICON_SIZES})
  install(FILES ${PROJECT_BINARY_DIR}/icons/vexel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vexel.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexel)
set(CPACK_PACKAGE_VENDOR "The Vexel developers")
set(CPACK_PACKAGE_CONTACT "${VEXEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-blocks puzzle game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Seven kinds of four-block pieces fall into a well ten cells wide. Full rows
flash and vanish, the score raises the level and the speed, and the nine best
scores are kept with the players' names. Ten slots hold saved games.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies are the Debian packages of the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vexel)
set(CPACK_COMPONENTS_ALL game)
if(TARGET vexel-scores)
  # The service, its manual page, its systemd unit, and the documents Debian wants of
  # every package; the picture it checks runs with comes from the game's package.
  add_custom_command(OUTPUT ${DOC_DIR}/vexel-scores.1.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DOC_DIR}
                     COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/data/vexel-scores.1 > ${DOC_DIR}/vexel-scores.1.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/data/vexel-scores.1
                     COMMENT "Compressing data/vexel-scores.1")
  add_custom_target(scores-manual ALL DEPENDS ${DOC_DIR}/vexel-scores.1.gz)
  install(TARGETS vexel-scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT scores)
  install(FILES ${DOC_DIR}/vexel-scores.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT scores)
  install(FILES data/vexel-scores.service DESTINATION lib/systemd/system COMPONENT scores)
  install(FILES data/copyright ${DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexel-scores
          COMPONENT scores)
  list(APPEND CPACK_COMPONENTS_ALL scores)
  set(CPACK_DEBIAN_SCORES_PACKAGE_NAME vexel-scores)
  set(CPACK_DEBIAN_SCORES_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SCORES_PACKAGE_DEPENDS "vexel (= ${PROJECT_VERSION})")
  # CPack puts the project's summary first in every package; the description says which.
  set(CPACK_DEBIAN_SCORES_DESCRIPTION "The world high scores service of the game: vexel-scores serves a table of
high scores over HTTP with JSON. Each run is sent whole as its replay file
and played back in full before its games are entered, in worker processes
bounded in memory and time. It keeps the table in SQLite, or in PostgreSQL
for several instances.")
endif()
include(CPack)
