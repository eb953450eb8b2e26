# The libraries of the Windows builds (32-bit and 64-bit), all linked statically so that
# unrar.dll and the tools need no DLL beyond the system's own:
#   zlib      Debian's libz-mingw-w64-dev
#   crypto    the system's CNG (bcrypt.dll, through MinGW-w64's import library)
#   BLAKE2s   libb2 from Debian's source package, cross-built by
#             scripts/build-libb2-win32.sh into the user's cache
#   GTest     built here from Debian's googletest sources (/usr/src/googletest)
set(mingw_lib /usr/${TAMBLO_MINGW_TRIPLE}/lib)
set(mingw_include /usr/${TAMBLO_MINGW_TRIPLE}/include)

function(tamblo_static_import target library include)
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "${target}: ${library} is missing (scripts/install-deps.sh installs it)")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
  if(include)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
  endif()
endfunction()

tamblo_static_import(Tamblo::Zlib ${mingw_lib}/libz.a ${mingw_include})
add_library(Tamblo::Crypto INTERFACE IMPORTED GLOBAL)
set_target_properties(Tamblo::Crypto PROPERTIES INTERFACE_LINK_LIBRARIES bcrypt)

set(TAMBLO_LIBB2_WIN32 "" CACHE PATH "Prefix of libb2 built for Windows (default: scripts/build-libb2-win32.sh's)")
if(NOT TAMBLO_LIBB2_WIN32)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-libb2-win32.sh ${TAMBLO_WINDOWS_ARCH} --prefix
                  OUTPUT_VARIABLE TAMBLO_LIBB2_WIN32 OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT EXISTS ${TAMBLO_LIBB2_WIN32}/lib/libb2.a)
  message(FATAL_ERROR "libb2 for Windows is not in ${TAMBLO_LIBB2_WIN32}: run scripts/build-libb2-win32.sh ${TAMBLO_WINDOWS_ARCH}")
endif()
tamblo_static_import(Tamblo::Blake2 ${TAMBLO_LIBB2_WIN32}/lib/libb2.a ${TAMBLO_LIBB2_WIN32}/include)

# GTest from Debian's sources, for Windows; its own warnings are not ours.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # (googletest names its targets GTest::gtest and GTest::gtest_main itself.)
endif()
