# The 32-bit Windows program for the end-to-end tests under Wine: the test
# windows.build configures and builds the windows-x86 preset in the source
# folder, before every windows.* test (they require the fixture "wine").
# Sets BYTEPACK_WINDOWS_EXE to the program that preset makes, or to nothing.
set(BYTEPACK_WINDOWS_EXE "")
if(BYTEPACK_WINDOWS STREQUAL "OFF")
  return()
endif()

find_program(MINGW_I686_CXX i686-w64-mingw32-g++)
find_program(WINE_PROGRAM wine)
if(NOT MINGW_I686_CXX OR NOT WINE_PROGRAM)
  if(BYTEPACK_WINDOWS STREQUAL "ON")
    message(FATAL_ERROR "BYTEPACK_WINDOWS=ON needs i686-w64-mingw32-g++ and wine")
  endif()
  message(STATUS "Windows build and its tests: off (needs i686-w64-mingw32-g++ and wine)")
  return()
endif()

# The preset's binaryDir.
set(BYTEPACK_WINDOWS_EXE "${PROJECT_SOURCE_DIR}/build-windows-x86/bytepack.exe")
# Warnings as errors here make them errors there too; otherwise that
# build's own cache decides.
add_test(NAME windows.build
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DWERROR=${BYTEPACK_WERROR}" -P "${PROJECT_SOURCE_DIR}/cmake/build_windows_preset.cmake")
set_tests_properties(windows.build PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
message(STATUS "Windows build and its tests: on, ${BYTEPACK_WINDOWS_EXE} (cmake --preset windows-x86)")
