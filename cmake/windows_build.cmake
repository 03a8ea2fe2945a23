# The 32-bit Windows program, cross-built beside the native one so that the
# same end-to-end tests run on it under Wine. Sets BYTEPACK_WINDOWS_EXE.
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

include(ExternalProject)
ExternalProject_Add(bytepack_windows
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${PROJECT_BINARY_DIR}/windows"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake"
    -DCMAKE_BUILD_TYPE=Release
    -DBYTEPACK_TESTS=OFF
    -DBYTEPACK_WERROR=${BYTEPACK_WERROR}
    -DBYTEPACK_BENCH=${BYTEPACK_BENCH}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(BYTEPACK_WINDOWS_EXE "${PROJECT_BINARY_DIR}/windows/bytepack.exe")
message(STATUS "Windows build and its tests: on, ${BYTEPACK_WINDOWS_EXE}")
