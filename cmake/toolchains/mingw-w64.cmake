# Shared by the Windows toolchain files: Debian's mingw-w64 cross compiler
# for BYTEPACK_TRIPLE, whose libraries and headers are under /usr/<triple>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${BYTEPACK_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BYTEPACK_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${BYTEPACK_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BYTEPACK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
