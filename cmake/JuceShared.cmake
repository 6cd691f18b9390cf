# JUCE's module targets are INTERFACE libraries that compile their sources into
# every target that links them. We compile them once into static libraries and
# re-export their include paths and definitions, so the engine, the plug-in,
# the tests and the tools share one object set.

find_package(PkgConfig REQUIRED)
# Debian's JUCE always takes the system FLAC / Vorbis branch but does not link it.
pkg_check_modules(SKITTERLY_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

set(SKITTERLY_JUCE_COMMON_DEFS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(skitterly_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags
               juce::juce_recommended_warning_flags
               juce::pkgconfig_JUCE_IMG_LINUX_DEPS
               PkgConfig::SKITTERLY_CODECS)
    target_compile_definitions(${name} PUBLIC ${SKITTERLY_JUCE_COMMON_DEFS} ${ARG_DEFINITIONS})
    # JUCE's own sources are not ours to fix: keep their warnings out of the
    # log, and their undefined-behaviour reports out of a sanitizer run.
    target_compile_options(${name} PRIVATE -w $<$<BOOL:${SKITTERLY_ASAN}>:-fno-sanitize=undefined>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    # JUCE headers are not ours: keep their warnings out of our -Wall -Wextra builds.
    target_include_directories(${name} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
endfunction()
