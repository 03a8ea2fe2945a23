# Shared by the Linux toolchain files: Debian's cross compiler for
# BYTEPACK_TRIPLE, whose libraries and headers are under /usr/<triple>
# (Debian: g++-<triple with dashes>), and, where the host cannot run the
# result, qemu-user as the emulator that runs the tests and, through them,
# the program (Debian: qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BYTEPACK_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BYTEPACK_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${BYTEPACK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(BYTEPACK_QEMU)
  # -L: where qemu finds the target's dynamic loader; LD_LIBRARY_PATH: the
  # libraries of that same tree, even where the target's own packages are
  # installed too (libc6:arm64, for the arm64 .deb), whose C library
  # listed in the host's loader cache would otherwise be loaded with the
  # cross tree's loader, and a forked child then hangs.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BYTEPACK_QEMU} -L /usr/${BYTEPACK_TRIPLE}
    -E LD_LIBRARY_PATH=/usr/${BYTEPACK_TRIPLE}/lib)
endif()
