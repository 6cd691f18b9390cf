# Reliability checks of the whole processor:
#  - skitterly_reliability_tests: the audio callback never allocates, frees or
#    takes a mutex. Its own program, because it replaces the global allocator.
#  - SKITTERLY_TSAN: the processor under ThreadSanitizer while the message side
#    saves, restores, undoes, swaps pools, prepares and releases.
#  - SKITTERLY_FUZZ (clang only): libFuzzer feeds mutated host states, preset,
#    pattern and chain files and gene streams to the readers, then renders.
# Both sanitizer checks need their own JUCE build, so they stay off by default.

option(SKITTERLY_TSAN "Build the processor stress test with ThreadSanitizer" OFF)
option(SKITTERLY_FUZZ "Build the libFuzzer target of the readers (needs clang)" OFF)
set(SKITTERLY_FUZZ_SECONDS 60 CACHE STRING "How long the fuzz test runs under ctest")

set(reliability_dir ${CMAKE_SOURCE_DIR}/tests/reliability)

# A copy of the JUCE library and of the four engine libraries, compiled with
# extra flags (a sanitizer). Sources, modules, definitions and the link
# graph are read from the normal targets, so the copies follow them.
function(skitterly_add_instrumented_engine suffix)
    cmake_parse_arguments(ARG "" "" "JUCE_FLAGS;ENGINE_FLAGS;LINK_FLAGS" ${ARGN})

    get_target_property(juce_links skitterly_juce LINK_LIBRARIES)
    set(juce_modules ${juce_links})
    list(FILTER juce_modules INCLUDE REGEX "^juce::juce_[a-z_]+$")
    list(FILTER juce_modules EXCLUDE REGEX "^juce::juce_recommended_")
    get_target_property(juce_definitions skitterly_juce COMPILE_DEFINITIONS)
    skitterly_add_juce_library(skitterly_juce${suffix} MODULES ${juce_modules} DEFINITIONS ${juce_definitions})
    target_compile_options(skitterly_juce${suffix} PRIVATE ${ARG_JUCE_FLAGS})
    target_link_options(skitterly_juce${suffix} INTERFACE ${ARG_LINK_FLAGS})

    foreach(part fx samples pattern core)
        get_target_property(sources skitterly_${part} SOURCES)
        get_target_property(links skitterly_${part} LINK_LIBRARIES)
        list(TRANSFORM links REPLACE "^skitterly_(juce|fx|samples|pattern|core)$" "skitterly_\\1${suffix}")
        add_library(skitterly_${part}${suffix} STATIC ${sources})
        target_link_libraries(skitterly_${part}${suffix} PUBLIC ${links})
        target_compile_options(skitterly_${part}${suffix} PRIVATE ${ARG_ENGINE_FLAGS})
        set_target_properties(skitterly_${part}${suffix} PROPERTIES
            CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endforeach()
endfunction()

if(NOT SKITTERLY_BUILD_TESTS)
    return()
endif()

skitterly_test_environment(reliability_environment test-home)

# --- Allocation-free audio callback ------------------------------------------------
add_executable(skitterly_reliability_tests
    ${reliability_dir}/AudioThreadWatch.cpp
    ${reliability_dir}/AudioThreadAllocationTest.cpp
    ${reliability_dir}/UntrustedXmlTest.cpp)
target_link_libraries(skitterly_reliability_tests PRIVATE
    skitterly_core GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
target_include_directories(skitterly_reliability_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# With the editor in the tree, the callback is also watched while the editor
# and its pages run on the message thread between blocks.
if(TARGET skitterly_ui)
    target_sources(skitterly_reliability_tests PRIVATE ${reliability_dir}/EditorAllocationTest.cpp)
    target_link_libraries(skitterly_reliability_tests PRIVATE skitterly_ui)
endif()
skitterly_discover_tests(skitterly_reliability_tests LABELS reliability HOME test-home)

# --- ThreadSanitizer stress ----------------------------------------------------------
if(SKITTERLY_TSAN)
    set(tsan_flags -fsanitize=thread -g1)
    skitterly_add_instrumented_engine(_tsan
        JUCE_FLAGS ${tsan_flags} ENGINE_FLAGS ${tsan_flags} LINK_FLAGS -fsanitize=thread)
    # The editor runs its timers and pages on the message thread beside the
    # audio thread, so the stress links an instrumented copy of the editor
    # library too; it exists in this build only.
    include(${CMAKE_CURRENT_LIST_DIR}/UiFonts.cmake)
    file(GLOB_RECURSE ui_tsan_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.h)
    add_library(skitterly_ui_tsan STATIC ${ui_tsan_sources})
    target_link_libraries(skitterly_ui_tsan PUBLIC skitterly_core_tsan skitterly_warnings PRIVATE skitterly_ui_fonts)
    target_compile_options(skitterly_ui_tsan PRIVATE ${tsan_flags})
    set_target_properties(skitterly_ui_tsan PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

    add_executable(skitterly_reliability_tsan_tests ${reliability_dir}/ProcessorStressTest.cpp
        ${reliability_dir}/EditorStressTest.cpp)
    target_compile_options(skitterly_reliability_tsan_tests PRIVATE ${tsan_flags})
    target_link_libraries(skitterly_reliability_tsan_tests PRIVATE
        skitterly_ui_tsan skitterly_core_tsan GTest::gtest GTest::gtest_main)
    target_include_directories(skitterly_reliability_tsan_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME processor_under_tsan COMMAND skitterly_reliability_tsan_tests)
    set_tests_properties(processor_under_tsan PROPERTIES
        LABELS reliability TIMEOUT 900
        ENVIRONMENT "${reliability_environment};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()

# --- libFuzzer ------------------------------------------------------------------------
if(SKITTERLY_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SKITTERLY_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
    endif()
    # Coverage feedback and address checks everywhere; undefined-behaviour
    # checks on our own code only (the reports must be about the engine).
    set(fuzz_juce_flags -fsanitize=address,fuzzer-no-link -g1)
    set(fuzz_engine_flags -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -g1)
    skitterly_add_instrumented_engine(_fuzz
        JUCE_FLAGS ${fuzz_juce_flags} ENGINE_FLAGS ${fuzz_engine_flags}
        LINK_FLAGS -fsanitize=address,undefined)
    add_executable(skitterly_state_fuzzer ${CMAKE_SOURCE_DIR}/fuzz/StateFuzzer.cpp)
    target_compile_options(skitterly_state_fuzzer PRIVATE ${fuzz_engine_flags})
    target_link_options(skitterly_state_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(skitterly_state_fuzzer PRIVATE skitterly_core_fuzz)

    # The seed corpus is written by the fuzzer itself from the live processor,
    # so it always matches the current formats.
    set(fuzz_corpus ${CMAKE_BINARY_DIR}/fuzz-corpus)
    add_test(NAME state_fuzzer_seeds
        COMMAND skitterly_state_fuzzer --write-seeds ${fuzz_corpus})
    add_test(NAME state_fuzzer
        COMMAND skitterly_state_fuzzer -max_total_time=${SKITTERLY_FUZZ_SECONDS} -timeout=20
                -rss_limit_mb=4096 -print_final_stats=1 ${fuzz_corpus})
    set_tests_properties(state_fuzzer_seeds state_fuzzer PROPERTIES
        LABELS reliability ENVIRONMENT "${reliability_environment}")
    set_tests_properties(state_fuzzer PROPERTIES
        DEPENDS state_fuzzer_seeds TIMEOUT 900)
endif()
