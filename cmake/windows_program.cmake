# The Windows program, 32-bit or 64-bit as the toolchain says: one .exe
# that needs no runtime DLL beside it, with a version resource, stripped,
# and the same bytes from every build of one commit (no link time stamp,
# no build path).
enable_language(RC)
configure_file(src/bytepack.rc.in bytepack.rc @ONLY)
target_sources(bytepack PRIVATE "${PROJECT_BINARY_DIR}/bytepack.rc")
target_link_options(bytepack PRIVATE -static -s -Wl,--no-insert-timestamp)
