# Debian's hardening flags (from dpkg-buildflags) for every program of an optimised build, the packaged one.
# The sanitizer and fuzz builds keep their own flags, and fortification needs the optimiser, so a debug
# build goes without. Optimisation, debug information and path mapping stay the build type's.
if(NOT QUBRIX_SANITIZE AND NOT QUBRIX_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  find_program(QUBRIX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT QUBRIX_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (package dpkg-dev) is missing: the programs are built without Debian's "
      "hardening flags")
  else()
    set(QUBRIX_HARDENING_FLAGS "")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      # +all adds binding at load time (bindnow) to what Debian turns on by default.
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${QUBRIX_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f[a-z]*-prefix-map=.*)$")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
      list(APPEND QUBRIX_HARDENING_FLAGS ${flags})
    endforeach()
    list(JOIN QUBRIX_HARDENING_FLAGS " " flags)
    message(STATUS "Hardening flags: ${flags}")
  endif()
endif()
