# The web build (make web): the game compiled with Emscripten to WebAssembly on the web
# backend, the page around it, and the shipped files packed beside it. Emscripten's own
# libraries are not used: the backend is written on the browser's interfaces. The site is
# built into a folder of its own, site/, which holds only what is served: the build's own
# files (CMakeCache.txt, compile_commands.json) stay outside it.
set(VEXEL_WEB_TOOLS_DIR "" CACHE PATH "The web-tools folder of a build for this machine (VEXEL_TOOLS_ONLY)")
set(VEXEL_WEB_ICONS vexel-192.png vexel-512.png vexel-maskable-512.png)
foreach(made vexel.pic facts.js ${VEXEL_WEB_ICONS})
  if(NOT EXISTS "${VEXEL_WEB_TOOLS_DIR}/${made}")
    message(FATAL_ERROR "VEXEL_WEB_TOOLS_DIR must name the web-tools folder holding vexel.pic, facts.js and the icons")
  endif()
endforeach()
set(VEXEL_SITE ${PROJECT_BINARY_DIR}/site)
add_executable(vexel platform/web/web_backend.cpp files/access/web_files.cpp app/web_main.cpp)
target_link_libraries(vexel PRIVATE vexel_game vexel_picture vexel_replay)
set_target_properties(vexel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEXEL_SITE})
set(VEXEL_WEB_SHIPPED ${PROJECT_BINARY_DIR}/shipped)
file(MAKE_DIRECTORY ${VEXEL_WEB_SHIPPED})
vexel_shipped_paths(VEXEL_SHIPPED_PATHS ${VEXEL_WEB_TOOLS_DIR})
foreach(path ${VEXEL_SHIPPED_PATHS})
  get_filename_component(name ${path} NAME)
  configure_file(${path} ${VEXEL_WEB_SHIPPED}/${name} COPYONLY)
endforeach()
configure_file(${VEXEL_WEB_TOOLS_DIR}/facts.js ${VEXEL_SITE}/facts.js COPYONLY)
# Where the page finds the world table's service (make web SCORES_URL=...): written into
# config.js, so another address changes the page's files and sw.js, not the program.
set(VEXEL_SCORES_URL "" CACHE STRING "The scores service's address for the page (empty: its own origin)")
if(NOT VEXEL_SCORES_URL STREQUAL "" AND NOT VEXEL_SCORES_URL MATCHES "^https?://[A-Za-z0-9._~:/?#@!$&()*+,;=%-]+$")
  message(FATAL_ERROR "SCORES_URL must be an http:// or https:// address, not '${VEXEL_SCORES_URL}'")
endif()
configure_file(platform/web/config.js.in ${VEXEL_SITE}/config.js @ONLY)
# The page's scripts, one for each concern, in the order index.html loads them: after
# facts.js and config.js, before the program; this list is the one that names them.
set(VEXEL_PAGE_SCRIPTS page.js keys.js touch.js pads.js replays.js sound.js files.js world.js offline.js)
set(VEXEL_PAGE_SCRIPT_TAGS "")
foreach(script facts.js config.js ${VEXEL_PAGE_SCRIPTS} vexel.js)
  string(APPEND VEXEL_PAGE_SCRIPT_TAGS "<script src=\"${script}\"></script>\n")
endforeach()
string(STRIP "${VEXEL_PAGE_SCRIPT_TAGS}" VEXEL_PAGE_SCRIPT_TAGS)
foreach(script ${VEXEL_PAGE_SCRIPTS})
  configure_file(platform/web/${script} ${VEXEL_SITE}/${script} COPYONLY)
endforeach()
configure_file(platform/web/index.html ${VEXEL_SITE}/index.html @ONLY)
configure_file(platform/web/manifest.webmanifest ${VEXEL_SITE}/manifest.webmanifest COPYONLY)
foreach(icon ${VEXEL_WEB_ICONS})
  configure_file(${VEXEL_WEB_TOOLS_DIR}/${icon} ${VEXEL_SITE}/${icon} COPYONLY)
endforeach()
target_link_options(vexel PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[pageSleep,pageWaitForReplay,pageFetchFile,pageStoreFile,pageLockFolder,pageSeed] -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=33554432 -sABORTING_MALLOC=0
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  --preload-file ${VEXEL_WEB_SHIPPED}@/shipped)

# The service worker (sw.js) that keeps the site for playing offline, written from the
# files of the site as they are after each link or change of the page's files, so sw.js
# never names the files of an older build. What goes into vexel.data links again; the
# page's own files (config.js among them) only write sw.js again.
set(VEXEL_SITE_FILES index.html facts.js config.js ${VEXEL_PAGE_SCRIPTS} manifest.webmanifest ${VEXEL_WEB_ICONS}
    vexel.js vexel.wasm vexel.data)
set(VEXEL_SITE_SOURCES ${PROJECT_SOURCE_DIR}/platform/web/service_worker.js ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake)
foreach(name index.html facts.js config.js ${VEXEL_PAGE_SCRIPTS} manifest.webmanifest ${VEXEL_WEB_ICONS})
  list(APPEND VEXEL_SITE_SOURCES ${VEXEL_SITE}/${name})
endforeach()
set(VEXEL_SHIPPED_SOURCES "")
foreach(name ${VEXEL_SHIPPED_FILES})
  list(APPEND VEXEL_SHIPPED_SOURCES ${VEXEL_WEB_SHIPPED}/${name})
endforeach()
set_property(TARGET vexel APPEND PROPERTY LINK_DEPENDS ${VEXEL_SHIPPED_SOURCES})
# Then every file of the site but the icons (PNG is compressed already) is written again
# beside itself, compressed with gzip and with brotli, for a server that sends a file's
# compressed copy to a browser that takes it (the README has the lines for nginx).
find_program(VEXEL_GZIP gzip REQUIRED)
find_program(VEXEL_BROTLI brotli REQUIRED)
set(VEXEL_SITE_COMPRESSED sw.js)
foreach(name ${VEXEL_SITE_FILES})
  if(NOT name MATCHES "[.]png$")
    list(APPEND VEXEL_SITE_COMPRESSED ${name})
  endif()
endforeach()
add_custom_command(OUTPUT ${VEXEL_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VEXEL_SITE} -DTEMPLATE=${PROJECT_SOURCE_DIR}/platform/web/service_worker.js
          -P ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake -- ${VEXEL_SITE_FILES}
  COMMAND ${VEXEL_GZIP} -9 -n -k -f ${VEXEL_SITE_COMPRESSED}
  COMMAND ${VEXEL_BROTLI} -q 11 -k -f ${VEXEL_SITE_COMPRESSED}
  DEPENDS vexel ${VEXEL_SITE_SOURCES}
  WORKING_DIRECTORY ${VEXEL_SITE}
  COMMENT "Writing the service worker of the site, and the site's files compressed"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${VEXEL_SITE}/sw.js)
