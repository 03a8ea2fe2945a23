# Run by CPack on the staged tree before it packs a .deb: the manual page,
# the changelog and the README compressed as Debian wants them, with no
# name and no time in the gzip header, so that the package is the same
# every build.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
file(GLOB_RECURSE docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/bytepack/changelog"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/bytepack/README.md")
foreach(f IN LISTS pages docs)
  execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${f}")
  endif()
endforeach()
