# Cross-compiling for Windows with Debian's mingw-w64 (the posix threads variant, whose C++
# library has std::thread): for 64-bit Windows (GLK_WINDOWS_ARCH x86_64, the default) or
# 32-bit (i686). The libraries built for it are looked for only under GLK_WINDOWS_PREFIX
# (the build's own cache of them), never among the build machine's. Both come from the
# environment too, which is how try_compile's own builds see them.
if(DEFINED ENV{GLK_WINDOWS_ARCH})
  set(GLK_WINDOWS_ARCH $ENV{GLK_WINDOWS_ARCH} CACHE STRING "x86_64 or i686")
endif()
if(NOT GLK_WINDOWS_ARCH)
  set(GLK_WINDOWS_ARCH x86_64)
endif()
if(NOT GLK_WINDOWS_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "GLK_WINDOWS_ARCH is x86_64 or i686, not '${GLK_WINDOWS_ARCH}'")
endif()
# try_compile's projects read this file again: they are given the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLK_WINDOWS_ARCH GLK_WINDOWS_PREFIX)
set(glk_host ${GLK_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${GLK_WINDOWS_ARCH})
set(CMAKE_C_COMPILER ${glk_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${glk_host}-g++-posix)
set(CMAKE_RC_COMPILER ${glk_host}-windres)
set(CMAKE_AR ${glk_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${glk_host}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${glk_host})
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
if(GLK_WINDOWS_ARCH STREQUAL i686)
  # GCC 12 for 32-bit targets warns of overlapping copies inside std::string's operator+
  # that cannot happen (GCC bug 105651); the warning stays, as a warning.
  set(CMAKE_CXX_FLAGS_INIT "-Wno-error=restrict")
endif()
