# Install rules, and packages: a .deb on Linux, a zip for Windows, a
# tarball elsewhere; the source tarball everywhere.
include(GNUInstallDirs)

# The folders that the install is about to make (each destination, and
# each folder above it up to the prefix, that is not there yet), listed
# before any file is put in place, for the uninstall target to remove
# again where they are left empty. The first install rule: it runs before
# any file is put in place.
if(WIN32)
  set(install_folders . cmake)
else()
  set(install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
    ${CMAKE_INSTALL_DATADIR}/cmake/bytepack)
endif()
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    # An earlier install's folders stay listed.
    set(made \"\")
    if(EXISTS \"${PROJECT_BINARY_DIR}/installed_folders.txt\")
      file(STRINGS \"${PROJECT_BINARY_DIR}/installed_folders.txt\" made)
    endif()
    foreach(folder IN ITEMS ${install_folders})
      get_filename_component(folder \"\${folder}\" ABSOLUTE BASE_DIR \"\${CMAKE_INSTALL_PREFIX}\")
      # (An install script runs with no policies: no IN_LIST.)
      while(NOT EXISTS \"\${folder}\")
        list(FIND made \"\${folder}\" at)
        if(at EQUAL -1)
          list(APPEND made \"\${folder}\")
        endif()
        get_filename_component(folder \"\${folder}\" DIRECTORY)
      endwhile()
    endforeach()
    list(JOIN made \"\\n\" folders)
    file(WRITE \"${PROJECT_BINARY_DIR}/installed_folders.txt\" \"\${folders}\\n\")
  endif()
")


set(CPACK_PACKAGE_NAME bytepack)
set(CPACK_PACKAGE_VENDOR "The bytepack developers")
set(CPACK_PACKAGE_CONTACT "The bytepack developers <maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

if(WIN32)
  # The archive holds one folder named as the archive itself, so that it
  # unpacks beside other files without mixing with them; in it the
  # program, a README for Windows and the licence, the texts with CR LF
  # line ends.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME "bytepack-${PROJECT_VERSION}-win64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "bytepack-${PROJECT_VERSION}-win32")
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(TARGETS ${BYTEPACK_PROGRAMS} RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/README.txt" "${PROJECT_BINARY_DIR}/LICENSE.txt"
    DESTINATION .)
  # Stripped already when linked: stripping again would stamp the time.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS ${BYTEPACK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A manual page for each program, carrying the project's version.
  foreach(program IN LISTS BYTEPACK_PROGRAMS)
    configure_file(docs/${program}.1.in ${program}.1 @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/${program}.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # The reference holds the full rules, to which the manual pages point.
  install(FILES README.md docs/reference.md packaging/copyright packaging/changelog
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # A cross build's package is for its target, whose libraries
  # dpkg-shlibdeps finds where that architecture's are installed
  # (Debian: dpkg --add-architecture arm64, then libc6:arm64
  # libstdc++6:arm64).
  if(CMAKE_CROSSCOMPILING)
    set(debian_arch_aarch64 arm64)
    set(debian_arch_s390x s390x)
    set(debian_arch_i686 i386)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_arch_${CMAKE_SYSTEM_PROCESSOR}})
    if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
      message(WARNING "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: no package")
      set(CPACK_GENERATOR "")
    endif()
  endif()
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "bytepack asks at the console for a binary input file and a text output
file, then writes every pair of input bytes, the first byte as the low
half, as one line 0xhhhh, ended by CR LF: a listing to include between the
braces of a C or C++ array. bytepack-listing INPUT OUTPUT makes the same
listing in one command, for builds and scripts, and replaces OUTPUT only
once the listing is whole. Both refuse an output that is their input or
one of the console's own files, and report every failed read or write;
the full rules are in /usr/share/doc/bytepack/reference.md.gz.")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_BYTEPACK_OBJCOPY "${CMAKE_OBJCOPY}")
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/deb_pre_build.cmake")
endif()

# The CMake package: find_package(bytepack) gives bytepack::bytepack,
# bytepack::listing and bytepack_add_listing(). It holds no code for the
# target of a build that uses it, only the paths to these programs, so it
# sits in share/ (on Windows in cmake/ beside the programs) and its
# version file checks no pointer size: a cross build for a 32-bit target
# takes the 64-bit host's programs.
include(CMakePackageConfigHelpers)
if(WIN32)
  set(BYTEPACK_PACKAGE_DIR cmake)
  set(BYTEPACK_INSTALLED_PROGRAM "bytepack${CMAKE_EXECUTABLE_SUFFIX}")
  set(BYTEPACK_INSTALLED_LISTING_PROGRAM "bytepack-listing${CMAKE_EXECUTABLE_SUFFIX}")
else()
  set(BYTEPACK_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/bytepack)
  set(BYTEPACK_INSTALLED_PROGRAM ${CMAKE_INSTALL_BINDIR}/bytepack${CMAKE_EXECUTABLE_SUFFIX})
  set(BYTEPACK_INSTALLED_LISTING_PROGRAM ${CMAKE_INSTALL_BINDIR}/bytepack-listing${CMAKE_EXECUTABLE_SUFFIX})
endif()
configure_package_config_file(cmake/package/bytepack-config.cmake.in bytepack-config.cmake
  INSTALL_DESTINATION ${BYTEPACK_PACKAGE_DIR}
  PATH_VARS BYTEPACK_INSTALLED_PROGRAM BYTEPACK_INSTALLED_LISTING_PROGRAM)
write_basic_package_version_file(bytepack-config-version.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
    "${PROJECT_BINARY_DIR}/bytepack-config.cmake"
    "${PROJECT_BINARY_DIR}/bytepack-config-version.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/bytepack-functions.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/bytepack-rules.cmake"
  DESTINATION ${BYTEPACK_PACKAGE_DIR})
# The release tarball, `package_source`: the source tree alone, in one
# folder named as the tarball, as FetchContent's URL takes it. What it
# holds is chosen when it is made (packaging/cpack_options.cmake): the
# files git tracks, or, outside a clone or where no git was found, the tree
# but its build folders, which the build's output then says.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "bytepack-${PROJECT_VERSION}")
# No backslash: CPack writes these into its configuration files as they
# are, where each would be an escape of CMake's own.
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/")
set(CPACK_BYTEPACK_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
find_package(Git QUIET)
set(CPACK_BYTEPACK_GIT "${GIT_EXECUTABLE}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake")
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)

# What `cmake --install` put where, for the uninstall target. Not for an
# install into a staging folder (DESTDIR, as the .deb's build makes one):
# its files are no install of this machine's, and CMake's own
# install_manifest.txt, which that build rewrites, then names the
# package's files.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" files)
    file(WRITE \"${PROJECT_BINARY_DIR}/installed_files.txt\" \"\${files}\\n\")
  endif()
")
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/installed_files.txt"
    -P "${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake"
  COMMENT "Removing what cmake --install put in place")
