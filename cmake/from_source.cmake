# bytepack taken into another project from its source (FetchContent,
# add_subdirectory): the same bytepack::listing and bytepack_add_listing()
# as the installed package gives, and bytepack::bytepack where the
# target's programs are built (always but in a cross build). bytepack::listing
# must run on the build host: natively it is the bytepack-listing built
# here; in a cross build, one built for the host from this same source
# inside the project's build tree (its programs alone, with the host's
# C++ compiler), or an installed host program that
# BYTEPACK_LISTING_PROGRAM names.
set(BYTEPACK_LISTING_PROGRAM "" CACHE FILEPATH
  "A bytepack-listing for the build host to make the listings with, in place of one built from this source")

if(BYTEPACK_LISTING_PROGRAM)
  if(NOT EXISTS "${BYTEPACK_LISTING_PROGRAM}")
    message(FATAL_ERROR "bytepack: BYTEPACK_LISTING_PROGRAM names no file: ${BYTEPACK_LISTING_PROGRAM}")
  endif()
  add_executable(bytepack::listing IMPORTED GLOBAL)
  set_target_properties(bytepack::listing PROPERTIES IMPORTED_LOCATION "${BYTEPACK_LISTING_PROGRAM}")
elseif(NOT CMAKE_CROSSCOMPILING)
  add_executable(bytepack::listing ALIAS bytepack-listing)
else()
  # The host's compiler, never the target's: the toolchain's root path is
  # no place to look, and what the environment says (CXX, CXXFLAGS,
  # LDFLAGS) is the target's.
  find_program(BYTEPACK_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
    DOC "The build host's C++ compiler, which builds the bytepack-listing that makes the listings")
  if(NOT BYTEPACK_HOST_CXX)
    message(FATAL_ERROR "bytepack: a cross build makes its listings with a bytepack-listing for the build "
      "host, and no C++ compiler for the host was found (c++, g++ or clang++ on the PATH): install one, "
      "give it as -DBYTEPACK_HOST_CXX=<path>, or name an installed host program with "
      "-DBYTEPACK_LISTING_PROGRAM=<path>")
  endif()
  set(host_suffix "")
  if(CMAKE_HOST_WIN32)
    set(host_suffix .exe)
  endif()
  set(host_dir "${PROJECT_BINARY_DIR}/host-tools")
  set(host_program "${host_dir}/bytepack-listing${host_suffix}")
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(host_build "$(MAKE)" bytepack-listing)
  else()
    set(host_build "${CMAKE_COMMAND}" --build . --target bytepack-listing)
  endif()
  include(ExternalProject)
  ExternalProject_Add(bytepack_host_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${host_dir}"
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_CXX_COMPILER=${BYTEPACK_HOST_CXX}"
      -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
      -DBYTEPACK_TESTS=OFF -DBYTEPACK_BENCH=OFF -DBYTEPACK_FUZZ=OFF -DBYTEPACK_WINDOWS=OFF
      -DBYTEPACK_INSTALL=OFF
    # Under make, a make of its own that shares the consumer's jobs
    # (make passes its job server to a command that names $(MAKE)).
    BUILD_COMMAND ${host_build}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${host_program}"
    # Built again whenever the source changes, as the listings are made
    # again whenever the program does.
    BUILD_ALWAYS ON
    EXCLUDE_FROM_ALL ON)
  add_executable(bytepack::listing IMPORTED GLOBAL)
  set_target_properties(bytepack::listing PROPERTIES IMPORTED_LOCATION "${host_program}")
  set_property(GLOBAL PROPERTY bytepack_listing_program_target bytepack_host_tools)
endif()
if(NOT TARGET bytepack::bytepack AND TARGET bytepack)
  add_executable(bytepack::bytepack ALIAS bytepack)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/bytepack-functions.cmake")
