# 32-bit x86 Linux, cross-built with Debian's g++-i686-linux-gnu. An x86-64
# host runs it natively, with the i386 C and C++ runtimes installed
# (Debian: libc6:i386 libstdc++6:i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BYTEPACK_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
