# The module's version resource and manifest, for every Windows compiler.
# JUCE's own resource has no manifest and leaves the product version at 0. It makes none if this target exists.

enable_language(RC)

configure_file("${CMAKE_CURRENT_LIST_DIR}/Module.rc.in" Module.rc @ONLY)
add_library(VelorinSounds_rc_lib OBJECT "${PROJECT_BINARY_DIR}/Module.rc")
set_source_files_properties("${PROJECT_BINARY_DIR}/Module.rc" PROPERTIES
    OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Module.manifest")

# Microsoft's linker would add a second manifest.
if(MSVC)
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " /MANIFEST:NO")
endif()
