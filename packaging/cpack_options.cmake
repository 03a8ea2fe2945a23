# Read by CPack for each package it makes: the source tarball holds the
# tree at its top, under no install prefix.
if(CPACK_SOURCE_PACKAGE_FILE_NAME STREQUAL CPACK_PACKAGE_FILE_NAME)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
