# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix-threads flavour, which
# std::thread and std::mutex need). The same file builds Qt, SDL and GoogleTest into the cache
# of scripts/windows-deps and then the program itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_AR ${mingw_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# The MinGW sysroot first, then the prefixes of the cache (given as CMAKE_PREFIX_PATH); the
# host's own libraries and headers are never taken for the target's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The cache's prefixes (Qt, SDL, GoogleTest) are searched as roots of their own, as the sysroot
# is: FIGURETAS_WINDOWS_DEPS names the folder that holds them.
if(FIGURETAS_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${FIGURETAS_WINDOWS_DEPS}/qt ${FIGURETAS_WINDOWS_DEPS}/sdl2 ${FIGURETAS_WINDOWS_DEPS}/gtest)
endif()
