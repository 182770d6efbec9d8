# JUCE 8 does not support MinGW. This folder holds the glue that builds it there without a patch.

set(VELORIN_NATIVE_JUCE_TOOLS "" CACHE FILEPATH "The JUCEToolsExport.cmake of a build for this machine")

# JUCE's own CMakeLists.txt would build its helper again, and without Debian's patches it cannot.
include("${VELORIN_NATIVE_JUCE_TOOLS}")
add_executable(juce::juceaide ALIAS juce_tools::juceaide)

set(JUCE_MODULES_DIR "${juce_source}/modules")
include("${juce_source}/extras/Build/CMake/JUCEModuleSupport.cmake")
include("${juce_source}/extras/Build/CMake/JUCEUtils.cmake")
add_subdirectory("${JUCE_MODULES_DIR}" juce EXCLUDE_FROM_ALL)

target_include_directories(juce_core SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/include" "${deps}/windows-libraries/include")

# The three warnings arise inside JUCE, the VST3 SDK and GCC's library.
target_compile_options(juce_recommended_config_flags INTERFACE
    "--include=${CMAKE_CURRENT_LIST_DIR}/include/JuceOnMinGW.h"
    -Wno-macro-redefined -Wno-format -Wno-deprecated-declarations)

# Debian strips JUCE's copies of these libraries, and MinGW lacks the Windows Media SDK.
target_compile_definitions(juce_core INTERFACE UNICODE _UNICODE
    JUCE_INCLUDE_JPEGLIB_CODE=0 JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_ZLIB_CODE=0 JUCE_USE_WINDOWS_MEDIA_FORMAT=0)
link_directories("${deps}/windows-libraries/lib" "/usr/${triple}/lib")

# Under Wine, the only place where this build is checked, Direct2D draws nothing but black.
target_compile_definitions(juce_core INTERFACE VELORIN_SOFTWARE_RENDERER=1)

# JUCE names its libraries in pragmas, which only Microsoft's linker reads.
target_link_libraries(juce_core INTERFACE png16 jpeg z
    comctl32 d2d1 d3d11 dbghelp dcomp dwmapi dwrite dxgi dxguid imm32 sapi shlwapi version vfw32 wininet winmm ws2_32)
