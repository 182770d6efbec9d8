# Finds JUCE 8: the source folder that the user names, else the one that the scripts fetched, else an installed package.
# Setting JUCE_DIR picks an installed package over the fetched one.

set(VELORIN_JUCE_DIR "" CACHE PATH "A JUCE 8 source folder")

set(juce_source "${VELORIN_JUCE_DIR}")
if(NOT juce_source AND NOT JUCE_DIR AND EXISTS "${PROJECT_SOURCE_DIR}/.deps/juce")
    set(juce_source "${PROJECT_SOURCE_DIR}/.deps/juce/source")
endif()

if(MINGW)
    include("${CMAKE_CURRENT_LIST_DIR}/mingw/Juce.cmake")
elseif(juce_source)
    add_subdirectory("${juce_source}" juce EXCLUDE_FROM_ALL)
else()
    # JUCE's package matches only its exact version, so none is asked for here.
    find_package(JUCE CONFIG QUIET)
endif()

if(TARGET juce::juce_core)
    file(STRINGS "${JUCE_MODULES_DIR}/juce_core/juce_core.h" juce_8 REGEX "^ +version: +8\\.")
endif()
if(NOT juce_8)
    message(FATAL_ERROR "JUCE 8 was not found. Set VELORIN_JUCE_DIR to its source folder or JUCE_DIR to its "
        "installed package, or run scripts/install, which fetches it.")
endif()
message(STATUS "JUCE: ${JUCE_MODULES_DIR}")
