# Run by CPack on the staged tree before it packs a .deb. The package's
# dependencies are computed by dpkg-shlibdeps, which CPack runs on the
# files that `file` finds to be programs: without either tool the package
# would name no dependency or fail halfway, so none is built. Then the
# program loses the .comment section, which strip keeps and Debian does
# not ship; the manual page, the changelog and the README are compressed
# as Debian wants them, with no name and no time in the gzip header, so
# that the package is the same every build.
foreach(tool IN ITEMS dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  list(JOIN missing " and " missing)
  message(FATAL_ERROR "no .deb without its dependencies: they are computed by dpkg-shlibdeps "
    "and file (Debian: apt-get install dpkg-dev file), and this machine lacks ${missing}")
endif()

file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(f IN LISTS programs)
  execute_process(COMMAND "${CPACK_BYTEPACK_OBJCOPY}" --remove-section=.comment "${f}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${f}")
  endif()
endforeach()

file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
file(GLOB_RECURSE docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/bytepack/changelog"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/bytepack/README.md"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/bytepack/reference.md")
foreach(f IN LISTS pages docs)
  execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${f}")
  endif()
endforeach()
