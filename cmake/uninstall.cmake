# The uninstall target: removes the files that the last `cmake --install`
# of this build tree put in place, as it listed them, and the package's
# own folders once they are empty. A package manager's files are never
# among them: an install into a staging folder, as the .deb's build makes
# one, lists nothing.
#   cmake -DMANIFEST=<build>/installed_files.txt -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: no ${MANIFEST} (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
    if(EXISTS "${f}")
      message(FATAL_ERROR "cannot remove ${f}")
    endif()
  endif()
  get_filename_component(folder "${f}" DIRECTORY)
  get_filename_component(folder_name "${folder}" NAME)
  if(folder_name STREQUAL "bytepack")
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
