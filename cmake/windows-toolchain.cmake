# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake -DVEXEL_WINDOWS_PREFIX=DIR ...
# DIR is where tools/build-windows-libs.sh installed SDL2, libpng, zlib and GoogleTest
# for Windows (build-windows/deps beside this folder unless told otherwise; the
# environment variable VEXEL_WINDOWS_PREFIX may name it too).
#
# The compilers are named with their -posix suffix rather than through the system's
# alternatives: only the posix thread model's C++ library has std::thread, std::mutex and
# the rest of <thread>, and the system-wide choice is left as it is.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEXEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXEL_MINGW_TRIPLET}-g++-posix)
# CMake cannot tell the binutils' prefix from a compiler name with a suffix, so they are
# named here; without this it would take the host's ar, which writes archives that the
# cross linker rejects.
find_program(CMAKE_AR ${VEXEL_MINGW_TRIPLET}-ar REQUIRED)
find_program(CMAKE_RANLIB ${VEXEL_MINGW_TRIPLET}-ranlib REQUIRED)
find_program(CMAKE_RC_COMPILER ${VEXEL_MINGW_TRIPLET}-windres REQUIRED)
find_program(CMAKE_STRIP ${VEXEL_MINGW_TRIPLET}-strip)
find_program(CMAKE_OBJDUMP ${VEXEL_MINGW_TRIPLET}-objdump)

# The prefix of the libraries built for Windows. try_compile projects read this file
# again without the cache, so the value travels to them through the list below.
if(NOT VEXEL_WINDOWS_PREFIX)
  if(DEFINED ENV{VEXEL_WINDOWS_PREFIX})
    set(VEXEL_WINDOWS_PREFIX "$ENV{VEXEL_WINDOWS_PREFIX}")
  else()
    get_filename_component(VEXEL_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps" ABSOLUTE)
  endif()
endif()
set(VEXEL_WINDOWS_PREFIX "${VEXEL_WINDOWS_PREFIX}" CACHE PATH "Where the libraries built for Windows are installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXEL_WINDOWS_PREFIX)

# Headers, libraries and CMake packages come only from that prefix and from mingw-w64's
# own folder, in that order (Debian's libz-mingw-w64, which Wine brings, puts a zlib1.dll
# there), never from the host's /usr; programs to run at build time come from the host.
set(CMAKE_FIND_ROOT_PATH "${VEXEL_WINDOWS_PREFIX}" /usr/${VEXEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's .pc files, and with --static: every library there is
# a static one, so a program needs the libraries each one uses itself (Libs.private) too.
set(ENV{PKG_CONFIG_LIBDIR} "${VEXEL_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

# Programs are linked with libgcc, libstdc++ and winpthread inside them, so that the .exe
# needs no DLL beside it other than those Windows itself has.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
