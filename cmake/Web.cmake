# The web build (make web): the game compiled with Emscripten to WebAssembly on the web
# backend, the page around it, and the shipped files packed beside it. Emscripten's own
# libraries are not used: the backend is written on the browser's interfaces.
set(VEXEL_WEB_TOOLS_DIR "" CACHE PATH "The web-tools folder of a build for this machine (VEXEL_TOOLS_ONLY)")
if(NOT EXISTS "${VEXEL_WEB_TOOLS_DIR}/vexel.pic" OR NOT EXISTS "${VEXEL_WEB_TOOLS_DIR}/facts.js")
  message(FATAL_ERROR "VEXEL_WEB_TOOLS_DIR must name the web-tools folder holding vexel.pic and facts.js")
endif()
add_executable(vexel platform/web/web_backend.cpp platform/web/web_files.cpp app/web_main.cpp)
target_link_libraries(vexel PRIVATE vexel_game vexel_picture)
set(VEXEL_WEB_SHIPPED ${PROJECT_BINARY_DIR}/shipped)
file(MAKE_DIRECTORY ${VEXEL_WEB_SHIPPED})
configure_file(data/EGAVGA.BGI ${VEXEL_WEB_SHIPPED}/EGAVGA.BGI COPYONLY)
configure_file(data/vexel.his ${VEXEL_WEB_SHIPPED}/vexel.his COPYONLY)
configure_file(${VEXEL_WEB_TOOLS_DIR}/vexel.pic ${VEXEL_WEB_SHIPPED}/vexel.pic COPYONLY)
configure_file(${VEXEL_WEB_TOOLS_DIR}/facts.js ${PROJECT_BINARY_DIR}/facts.js COPYONLY)
configure_file(platform/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
configure_file(platform/web/page.js ${PROJECT_BINARY_DIR}/page.js COPYONLY)
target_link_options(vexel PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[pageSleep,pageFetchFile,pageStoreFile,pageLockFolder] -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  --preload-file ${VEXEL_WEB_SHIPPED}@/shipped)
