# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix threads variant,
# whose C++ library has std::thread). The libraries built for it are looked for only under
# GLK_WINDOWS_PREFIX (the build's own cache of them), never among the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{GLK_WINDOWS_PREFIX})
  set(GLK_WINDOWS_PREFIX $ENV{GLK_WINDOWS_PREFIX} CACHE PATH "The Windows libraries' prefix")
endif()
if(GLK_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${GLK_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
