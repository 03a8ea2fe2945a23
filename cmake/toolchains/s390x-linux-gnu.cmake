# 64-bit big-endian IBM Z Linux, cross-built with Debian's
# g++-s390x-linux-gnu; the tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(BYTEPACK_TRIPLE s390x-linux-gnu)
set(BYTEPACK_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
