# The uninstall target: removes the files that the last `cmake --install`
# of this build tree put in place, as it listed them, the package's own
# folders once they are empty, and every folder that install made (as it
# listed them before it began) where it is left empty. A package manager's files are never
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
# And the folders the install made, deepest first, where nothing is left
# in them.
get_filename_component(build_tree "${MANIFEST}" DIRECTORY)
if(EXISTS "${build_tree}/installed_folders.txt")
  file(STRINGS "${build_tree}/installed_folders.txt" made)
  list(APPEND folders ${made})
endif()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}" "${build_tree}/installed_folders.txt")
