# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers.
# The -posix variants give std::thread and std::mutex over winpthreads,
# which the module's worker threads need; they are linked statically so
# nothing beyond the system's own DLLs has to ship beside the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TAMBLO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${TAMBLO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMBLO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TAMBLO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAMBLO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine; the runner sets up a private prefix (WINEPREFIX).
find_program(TAMBLO_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAMBLO_WINE})

set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
