# The files shipped with the game, the one list of them: what the run folder, the
# package, the Windows zip and the web page carry, and what the launcher, vexel.exe and
# the page copy into the game folder. Each follows the shipped version (copied in when it
# differs) but for those that become the player's own once there (copied in only when
# nothing stands at the name): the high scores.
set(VEXEL_SHIPPED_FOLLOWING EGAVGA.BGI vexel.pic)
set(VEXEL_SHIPPED_ONCE vexel.his)
set(VEXEL_SHIPPED_FILES ${VEXEL_SHIPPED_FOLLOWING} ${VEXEL_SHIPPED_ONCE})
# Made at build time (tools/make_picture); the others are in data/.
set(VEXEL_SHIPPED_MADE vexel.pic)

# The shipped files' paths in OUT: those of data/, and those made at build time in MADE_DIR.
function(vexel_shipped_paths out made_dir)
  set(paths "")
  foreach(name ${VEXEL_SHIPPED_FILES})
    if(name IN_LIST VEXEL_SHIPPED_MADE)
      list(APPEND paths ${made_dir}/${name})
    else()
      list(APPEND paths ${PROJECT_SOURCE_DIR}/data/${name})
    endif()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# The same list for the program and the tools: shipped_files.h in the build's own
# include folder.
set(VEXEL_SHIPPED_TABLE "")
foreach(name ${VEXEL_SHIPPED_FILES})
  if(name IN_LIST VEXEL_SHIPPED_ONCE)
    string(APPEND VEXEL_SHIPPED_TABLE "    {\"${name}\", ShippedFile::once},\n")
  else()
    string(APPEND VEXEL_SHIPPED_TABLE "    {\"${name}\", ShippedFile::following},\n")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/shipped_files.h.in ${PROJECT_BINARY_DIR}/generated/shipped_files.h @ONLY)
target_include_directories(vexel_game PUBLIC ${PROJECT_BINARY_DIR}/generated)
