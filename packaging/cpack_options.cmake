# Read by CPack for each package it makes. The source tarball holds the
# tree at its top, under no install prefix, and needs none of the .deb's
# tools. From a clone it holds the files git tracks and nothing else, as
# the working tree has them, copied into a folder of the package's own
# first: no listing, build folder or editor's file of the working tree
# goes in. Elsewhere (a tree unpacked from a tarball, or a clone where no
# git was found) it holds the tree but its build folders, and says so.
if(NOT CPACK_SOURCE_PACKAGE_FILE_NAME STREQUAL CPACK_PACKAGE_FILE_NAME)
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX "")
set(CPACK_PRE_BUILD_SCRIPTS "")

set(top "${CPACK_BYTEPACK_SOURCE_DIR}")
set(tracked "")
set(why "")
if(NOT EXISTS "${top}/.git")
  set(why "${top} is no git clone")
elseif(NOT CPACK_BYTEPACK_GIT)
  set(why "no git was found when this build tree was configured")
else()
  execute_process(COMMAND "${CPACK_BYTEPACK_GIT}" -c core.quotePath=false -C "${top}" ls-files
    OUTPUT_VARIABLE tracked RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(tracked "")
    set(why "git ls-files failed in ${top}")
  endif()
endif()
if(tracked)
  set(stage "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/bytepack-source-tree")
  file(REMOVE_RECURSE "${stage}")
  string(REGEX REPLACE "\n$" "" tracked "${tracked}")
  string(REPLACE "\n" ";" tracked "${tracked}")
  foreach(path IN LISTS tracked)
    # A tracked file removed from the working tree is no part of it.
    if(NOT EXISTS "${top}/${path}" AND NOT IS_SYMLINK "${top}/${path}")
      continue()
    endif()
    get_filename_component(folder "${stage}/${path}" DIRECTORY)
    file(COPY "${top}/${path}" DESTINATION "${folder}")
  endforeach()
  set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${stage};/")
  set(CPACK_INSTALLED_DIRECTORIES "${stage};/")
  set(CPACK_SOURCE_IGNORE_FILES "")
  set(CPACK_IGNORE_FILES "")
else()
  # Said in the build's output: a listing of the quick start's, or any
  # other file of the working tree, goes into the tarball.
  message(STATUS "package_source: ${why}, so ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz holds the whole tree "
    "but its build folders (build/, build-*/, .git/, .cache/ and backups ending in ~), files that git "
    "does not track included. For exactly the files git tracks, install git (apt-get install -y git) "
    "and configure again in a clone, or there run "
    "git archive --prefix=${CPACK_SOURCE_PACKAGE_FILE_NAME}/ -o ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz HEAD")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" top_regex "${top}")
  set(ignored "^${top_regex}/\\.git(/|$)" "^${top_regex}/build/" "^${top_regex}/build-[^/]*/" "/\\.cache/" "~$")
  set(CPACK_SOURCE_IGNORE_FILES "${ignored}")
  set(CPACK_IGNORE_FILES "${ignored}")
endif()
