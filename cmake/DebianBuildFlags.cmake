# Optimised builds take Debian's build flags, as a Debian package is built: stack protector,
# fortified C library calls, read-only relocations bound at start-up (bind-now), and
# position-independent executables. dpkg-buildflags (dpkg-dev) gives them with all
# hardening features on; builds with sanitizers or fuzzers, debug builds (where fortify has
# nothing to work with), the browser build and the Windows build keep their own flags.
# Executables are position-independent as Debian's compiler makes them by default (what
# dpkg-buildflags counts on too); compiling the static libraries with -fPIC instead would make their
# thread-local variables go through the dynamic loader.
option(GLK_DEBIAN_BUILD_FLAGS "Optimised builds use the flags of dpkg-buildflags" ON)
find_program(GLK_DPKG_BUILDFLAGS dpkg-buildflags)
set(glk_optimised_types RelWithDebInfo Release MinSizeRel)
if(GLK_DEBIAN_BUILD_FLAGS AND GLK_DPKG_BUILDFLAGS AND NOT GLK_SANITIZE AND NOT GLK_FUZZ
   AND NOT EMSCRIPTEN AND NOT WIN32 AND CMAKE_BUILD_TYPE IN_LIST glk_optimised_types)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${GLK_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE glk_flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(glk_flags UNIX_COMMAND "${glk_flags}")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${glk_flags})
    else()
      add_compile_options(${glk_flags})
    endif()
  endforeach()
  message(STATUS "Debian build flags: ${GLK_DPKG_BUILDFLAGS} (hardening=+all)")
  set(GLK_HARDENED ON)
endif()
