# Chooses what stands behind the ten sfizz calls, and names it in VELORIN_SAMPLER_LIBRARY.
# Only the final module links it, so that a test can link something else in its place.

set(VELORIN_SAMPLER auto CACHE STRING "The sampler: sfizz, builtin, or auto for sfizz where it is installed")
set_property(CACHE VELORIN_SAMPLER PROPERTY STRINGS auto sfizz builtin)
if(NOT VELORIN_SAMPLER MATCHES "^(auto|sfizz|builtin)$")
    message(FATAL_ERROR "VELORIN_SAMPLER is '${VELORIN_SAMPLER}', but must be auto, sfizz or builtin.")
endif()

add_library(velorin_builtin_sampler OBJECT EXCLUDE_FROM_ALL)
velorin_sources(velorin_builtin_sampler
    source/sampler/Instrument.cpp
    source/sampler/Sampler.cpp
    source/sampler/Voice.cpp
    source/sampler/WavFile.cpp
    source/sampler/sfizz.cpp)
target_include_directories(velorin_builtin_sampler PUBLIC source/sampler/include)
target_link_libraries(velorin_builtin_sampler PUBLIC velorin_core)

# sfizz installs no CMake package, and its pkg-config file can name the library wrongly.
if(NOT VELORIN_SAMPLER STREQUAL "builtin")
    find_path(SFIZZ_INCLUDE_DIR sfizz.h DOC "The folder that holds sfizz.h")
    if(NOT SFIZZ_LIBRARIES)
        find_library(SFIZZ_LIBRARIES sfizz DOC "The sfizz library, or the list of its static archives")
    endif()
endif()

if(NOT VELORIN_SAMPLER STREQUAL "builtin" AND EXISTS "${SFIZZ_INCLUDE_DIR}/sfizz.h" AND SFIZZ_LIBRARIES)
    message(STATUS "Sampler: sfizz (${SFIZZ_LIBRARIES})")
    set(VELORIN_SAMPLER_LIBRARY ${SFIZZ_LIBRARIES})
    target_include_directories(VelorinSounds SYSTEM PRIVATE "${SFIZZ_INCLUDE_DIR}")
elseif(VELORIN_SAMPLER STREQUAL "sfizz")
    message(FATAL_ERROR "VELORIN_SAMPLER is sfizz, but sfizz was not found. Install it, or set SFIZZ_INCLUDE_DIR "
        "(the folder of sfizz.h) and SFIZZ_LIBRARIES, or set VELORIN_SAMPLER to builtin.")
else()
    message(STATUS "Sampler: builtin")
    set(VELORIN_SAMPLER_LIBRARY velorin_builtin_sampler)
    target_include_directories(VelorinSounds PRIVATE source/sampler/include)
endif()

target_link_libraries(VelorinSounds_VST3 PRIVATE ${VELORIN_SAMPLER_LIBRARY})
