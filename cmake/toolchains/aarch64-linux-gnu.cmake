# 64-bit Arm Linux, cross-built with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BYTEPACK_TRIPLE aarch64-linux-gnu)
set(BYTEPACK_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
