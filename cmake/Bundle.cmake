# Completes the bundle, and names its folder in VELORIN_BUNDLE.

get_target_property(bundle VelorinSounds_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
set(VELORIN_BUNDLE "$<GENEX_EVAL:${bundle}>")

set(instrument "${VELORIN_BUNDLE}/Contents/Resources/ButtonAccordionZQ")
add_custom_target(velorin_instrument
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${instrument}"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/resources/ButtonAccordionZQ" "${instrument}"
    COMMENT "Copying the instrument into the bundle"
    VERBATIM)
add_dependencies(VelorinSounds_VST3 velorin_instrument)

# Hidden visibility still leaves the standard library's templates exported, where they can clash with a host's.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(VelorinSounds_VST3 PRIVATE "LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/exports.map")
    set_property(TARGET VelorinSounds_VST3 APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/exports.map")
endif()
