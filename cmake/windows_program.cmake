# The Windows programs, 32-bit or 64-bit as the toolchain says: each one
# .exe that needs no runtime DLL beside it, with a version resource,
# stripped, and the same bytes from every build of one commit (no link time
# stamp, no build path).
set(BYTEPACK_DESCRIPTION_bytepack "${PROJECT_DESCRIPTION}")
set(BYTEPACK_DESCRIPTION_bytepack-listing "Lists a binary file as 16-bit hexadecimal words, in one command")
foreach(program IN LISTS BYTEPACK_PROGRAMS)
  set(PROGRAM_NAME ${program})
  set(PROGRAM_DESCRIPTION "${BYTEPACK_DESCRIPTION_${program}}")
  configure_file(src/platform/windows/version.rc.in ${program}.rc @ONLY)
  target_sources(${program} PRIVATE "${PROJECT_BINARY_DIR}/${program}.rc")
  target_link_options(${program} PRIVATE -static -s -Wl,--no-insert-timestamp)
endforeach()
