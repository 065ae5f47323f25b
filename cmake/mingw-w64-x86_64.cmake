# Cross-building the Windows program on Debian with its mingw-w64 GCC. The posix
# flavour of the compiler: the win32-threads one has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRELLIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRELLIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRELLIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRELLIX_MINGW_TRIPLE}-windres)

# Look for libraries and headers in the cross environment only, programs on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${BRELLIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
