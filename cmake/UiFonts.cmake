# The editor's typeface as binary data, shared by the editor library and its
# instrumented copy in the sanitizer build.
include_guard(GLOBAL)

# The Inter faces come from Debian's fonts-inter (scripts/setup.sh installs it)
# and are embedded as binary data, so the plug-in never depends on the fonts
# installed on the user's machine. Their licence lies beside the embedding code
# (ui/look/fonts/LICENSE-Inter.txt).
set(SKITTERLY_INTER_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder holding Inter-Regular.otf and Inter-Bold.otf")
foreach(face Inter-Regular.otf Inter-Bold.otf)
    if(NOT EXISTS "${SKITTERLY_INTER_DIR}/${face}")
        message(FATAL_ERROR "${SKITTERLY_INTER_DIR}/${face} is missing: install fonts-inter (scripts/setup.sh does)")
    endif()
endforeach()
juce_add_binary_data(skitterly_ui_fonts
    HEADER_NAME InterFontData.h
    NAMESPACE InterFontData
    SOURCES "${SKITTERLY_INTER_DIR}/Inter-Regular.otf" "${SKITTERLY_INTER_DIR}/Inter-Bold.otf")
set_target_properties(skitterly_ui_fonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
