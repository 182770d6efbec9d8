# Builds for 64-bit Windows on Debian, with what scripts/windows installs and fetches.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(triple x86_64-w64-mingw32)
get_filename_component(deps "${CMAKE_CURRENT_LIST_DIR}/../../.deps" ABSOLUTE)
set(mingw "${deps}/mingw/usr/${triple}")

# GCC's folder is named after its version, which each Debian release changes.
execute_process(COMMAND ${triple}-g++-posix -print-libgcc-file-name OUTPUT_VARIABLE libgcc COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc "${libgcc}" DIRECTORY)

# Clang, because JUCE 8's Windows code is written for that and for Microsoft's compiler only.
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER llvm-windres-19)
set(CMAKE_RC_FLAGS_INIT "--target=${triple}")

# The fetched MinGW takes the place of the system's older one. The C++ library is GCC's, which emulates thread-local
# storage, so our code must too. Everything is static, so that the module needs only Windows' own DLLs.
# The target stands here once more because libpng runs the compiler by hand.
set(CMAKE_C_FLAGS_INIT
    "--target=${triple} -femulated-tls -nostdlibinc -idirafter \"${mingw}/include\" -idirafter /usr/${triple}/include")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT} -isystem ${gcc}/include/c++ -isystem ${gcc}/include/c++/${triple}")

foreach(kind EXE MODULE SHARED)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld-19 -static -pthread \"-B${mingw}/lib\" \"-L${mingw}/lib\" -L${gcc}")
endforeach()

set(CMAKE_FIND_ROOT_PATH "${deps}/windows-libraries" "/usr/${triple}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
