# Writes the web build's service worker, SITE/sw.js, from its template: each file of the
# site with its SHA-256, so the worker can check what it fetched, and the site's version,
# a hash of all of them and of the template, which names the cache the worker keeps them
# in. A change to any file makes a new sw.js, and so a new worker with a cache of its own.
#   cmake -DSITE=FOLDER -DTEMPLATE=service_worker.js -P ServiceWorker.cmake -- FILE...
# The files are named from SITE, without a folder of their own.
set(files "")
set(listed OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(listed)
    list(APPEND files "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(listed ON)
  endif()
endforeach()
if(NOT SITE OR NOT TEMPLATE OR NOT files)
  message(FATAL_ERROR "usage: cmake -DSITE=FOLDER -DTEMPLATE=FILE -P ServiceWorker.cmake -- FILE...")
endif()

file(SHA256 "${TEMPLATE}" everything)
set(entries "")
foreach(name IN LISTS files)
  if(NOT EXISTS "${SITE}/${name}")
    message(FATAL_ERROR "the site has no ${name}")
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND everything " ${name} ${hash}")
  list(APPEND entries "\n  \"${name}\": \"${hash}\"")
endforeach()
list(JOIN entries "," VEXEL_SITE_FILES)
set(VEXEL_SITE_FILES "{${VEXEL_SITE_FILES}\n}")
string(SHA256 VEXEL_SITE_VERSION "${everything}")
string(SUBSTRING "${VEXEL_SITE_VERSION}" 0 16 VEXEL_SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
