# The web build (make web): the game compiled with Emscripten to WebAssembly on the web
# backend, the page around it, and the shipped files packed beside it. Emscripten's own
# libraries are not used: the backend is written on the browser's interfaces.
set(VEXEL_WEB_TOOLS_DIR "" CACHE PATH "The web-tools folder of a build for this machine (VEXEL_TOOLS_ONLY)")
set(VEXEL_WEB_ICONS vexel-192.png vexel-512.png vexel-maskable-512.png)
foreach(made vexel.pic facts.js ${VEXEL_WEB_ICONS})
  if(NOT EXISTS "${VEXEL_WEB_TOOLS_DIR}/${made}")
    message(FATAL_ERROR "VEXEL_WEB_TOOLS_DIR must name the web-tools folder holding vexel.pic, facts.js and the icons")
  endif()
endforeach()
add_executable(vexel platform/web/web_backend.cpp platform/web/web_files.cpp app/web_main.cpp)
target_link_libraries(vexel PRIVATE vexel_game vexel_picture vexel_replay)
set(VEXEL_WEB_SHIPPED ${PROJECT_BINARY_DIR}/shipped)
file(MAKE_DIRECTORY ${VEXEL_WEB_SHIPPED})
configure_file(data/EGAVGA.BGI ${VEXEL_WEB_SHIPPED}/EGAVGA.BGI COPYONLY)
configure_file(data/vexel.his ${VEXEL_WEB_SHIPPED}/vexel.his COPYONLY)
configure_file(${VEXEL_WEB_TOOLS_DIR}/vexel.pic ${VEXEL_WEB_SHIPPED}/vexel.pic COPYONLY)
configure_file(${VEXEL_WEB_TOOLS_DIR}/facts.js ${PROJECT_BINARY_DIR}/facts.js COPYONLY)
configure_file(platform/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
configure_file(platform/web/page.js ${PROJECT_BINARY_DIR}/page.js COPYONLY)
configure_file(platform/web/offline.js ${PROJECT_BINARY_DIR}/offline.js COPYONLY)
configure_file(platform/web/manifest.webmanifest ${PROJECT_BINARY_DIR}/manifest.webmanifest COPYONLY)
foreach(icon ${VEXEL_WEB_ICONS})
  configure_file(${VEXEL_WEB_TOOLS_DIR}/${icon} ${PROJECT_BINARY_DIR}/${icon} COPYONLY)
endforeach()
target_link_options(vexel PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[pageSleep,pageWaitForReplay,pageFetchFile,pageStoreFile,pageLockFolder] -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=33554432 -sABORTING_MALLOC=0
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  --preload-file ${VEXEL_WEB_SHIPPED}@/shipped)

# The service worker (sw.js) that keeps the site for playing offline, written after each
# link from the files of the site as they are then. A change to any of them, or to what
# goes into vexel.data, links again, so sw.js never names the files of an older build.
set(VEXEL_SITE_FILES index.html facts.js page.js offline.js manifest.webmanifest ${VEXEL_WEB_ICONS}
    vexel.js vexel.wasm vexel.data)
set(VEXEL_SITE_SOURCES ${PROJECT_SOURCE_DIR}/platform/web/service_worker.js ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake)
foreach(name index.html facts.js page.js offline.js manifest.webmanifest ${VEXEL_WEB_ICONS})
  list(APPEND VEXEL_SITE_SOURCES ${PROJECT_BINARY_DIR}/${name})
endforeach()
foreach(name EGAVGA.BGI vexel.his vexel.pic)
  list(APPEND VEXEL_SITE_SOURCES ${VEXEL_WEB_SHIPPED}/${name})
endforeach()
set_property(TARGET vexel APPEND PROPERTY LINK_DEPENDS ${VEXEL_SITE_SOURCES})
add_custom_command(TARGET vexel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${PROJECT_BINARY_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/platform/web/service_worker.js
          -P ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake -- ${VEXEL_SITE_FILES}
  COMMENT "Writing the service worker of the site"
  VERBATIM)
