# The 32-bit and 64-bit Windows programs for the end-to-end tests under
# Wine: the test windows-<arch>.build configures and builds the preset
# windows-<arch> in the folder windows-<arch> of this build tree before
# every windows-<arch>.* test (they require the fixture
# "windows-<arch>"). Sets
# BYTEPACK_WINDOWS_ARCHS to the architectures tested, x86 and x64, each
# where its cross compiler is installed (both with BYTEPACK_WINDOWS=ON),
# and BYTEPACK_WINDOWS_DIR_<arch> to the folder of each one's programs.
set(BYTEPACK_WINDOWS_ARCHS "")
if(BYTEPACK_WINDOWS STREQUAL "OFF")
  return()
endif()

find_program(WINE_PROGRAM wine)
find_program(MINGW_x86_CXX i686-w64-mingw32-g++)
find_program(MINGW_x64_CXX x86_64-w64-mingw32-g++)
set(MINGW_PACKAGE_x86 i686)
set(MINGW_PACKAGE_x64 x86-64)
if(BYTEPACK_WINDOWS STREQUAL "ON" AND NOT (WINE_PROGRAM AND MINGW_x86_CXX AND MINGW_x64_CXX))
  message(FATAL_ERROR "BYTEPACK_WINDOWS=ON needs wine (with wine64), i686-w64-mingw32-g++ and x86_64-w64-mingw32-g++")
endif()
# What this machine lacks is a skipped test that says so, in ctest's
# summary as in its log.
function(bytepack_windows_skipped arch reason)
  message(STATUS "windows-${arch} build and its tests: off (${reason})")
  add_test(NAME windows-${arch}.skipped COMMAND "${CMAKE_COMMAND}" -E echo "skipped: ${reason}")
  set_tests_properties(windows-${arch}.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
endfunction()

if(NOT WINE_PROGRAM)
  foreach(arch IN ITEMS x86 x64)
    bytepack_windows_skipped(${arch} "needs wine (Debian: wine, wine32:i386, wine64)")
  endforeach()
  return()
endif()

foreach(arch IN ITEMS x86 x64)
  if(NOT MINGW_${arch}_CXX)
    bytepack_windows_skipped(${arch} "needs its mingw-w64 cross compiler (Debian: g++-mingw-w64-${MINGW_PACKAGE_${arch}})")
    continue()
  endif()
  list(APPEND BYTEPACK_WINDOWS_ARCHS ${arch})
  set(BYTEPACK_WINDOWS_DIR_${arch} "${CMAKE_BINARY_DIR}/windows-${arch}")
  # Warnings as errors here make them errors there too; otherwise that
  # build's own cache decides.
  add_test(NAME windows-${arch}.build
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DBINARY_DIR=${BYTEPACK_WINDOWS_DIR_${arch}}"
      -DPRESET=windows-${arch}
      "-DWERROR=${BYTEPACK_WERROR}" -P "${PROJECT_SOURCE_DIR}/cmake/build_windows_preset.cmake")
  set_tests_properties(windows-${arch}.build PROPERTIES FIXTURES_SETUP windows-${arch} TIMEOUT 600)
  message(STATUS "windows-${arch} build and its tests: on, in ${BYTEPACK_WINDOWS_DIR_${arch}} (the preset windows-${arch})")
endforeach()
