# The language, the warnings and the sanitizers.

option(VELORIN_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" OFF)
option(VELORIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (GCC or Clang)" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "The build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# A musician should need no runtime installer, and sfizz is built with the static runtime too.
if(NOT DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

if(MSVC)
    # /EHc- keeps the handler around sfizz_load_file: MSVC otherwise assumes that C functions never throw.
    set(VELORIN_OWN_FLAGS /W4 /utf-8 /EHc- $<$<BOOL:${VELORIN_WARNINGS_AS_ERRORS}>:/WX>)
else()
    set(VELORIN_OWN_FLAGS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast
        -Wcast-align -Wfloat-equal -Wimplicit-fallthrough $<$<BOOL:${VELORIN_WARNINGS_AS_ERRORS}>:-Werror>)

    # Most of JUCE is never called, and this lets the linker leave it out.
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(LINKER:--gc-sections)
endif()

if(VELORIN_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "VELORIN_SANITIZE needs GCC or Clang.")
    endif()
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
        -fno-omit-frame-pointer -g1 -D_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
endif()

# JUCE's build step loads the new module to describe it, which needs a module that an ordinary program can load.
if(CMAKE_CROSSCOMPILING OR VELORIN_SANITIZE)
    set(VELORIN_CAN_LOAD_MODULE FALSE)
else()
    set(VELORIN_CAN_LOAD_MODULE TRUE)
endif()

# Adds our own sources to a target. The warnings go on the files, because JUCE's sources share the target.
function(velorin_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VELORIN_OWN_FLAGS}")
endfunction()
