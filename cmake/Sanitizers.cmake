# SKITTERLY_ASAN: the whole build (JUCE, the engine, the editor, the plug-in,
# the test host and every test) under AddressSanitizer, and our own code also
# under UndefinedBehaviorSanitizer. An undefined-behaviour report in our code
# ends the test that made it, so a run that passes is a run without one.
# JUCE's own sources get the address checks only: their reports are not ours
# to mend. The sanitizer settings the suite needs go into every test's
# environment (cmake/TestPrograms.cmake), so `ctest` alone runs it:
#   cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#         -DSKITTERLY_ASAN=ON -DSKITTERLY_BUILD_BENCHMARKS=OFF
#   cmake --build build/asan && ctest --test-dir build/asan -j 8

option(SKITTERLY_ASAN "Build everything and run the tests under AddressSanitizer and UBSan" OFF)

set(SKITTERLY_SANITIZER_ENVIRONMENT)
if(SKITTERLY_ASAN)
    if(SKITTERLY_TSAN OR SKITTERLY_FUZZ)
        message(FATAL_ERROR "SKITTERLY_ASAN needs a build folder of its own (without SKITTERLY_TSAN and SKITTERLY_FUZZ)")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
    # Leaks, and the order in which globals of different files are made,
    # checked too.
    set(SKITTERLY_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
        "UBSAN_OPTIONS=print_stacktrace=1")
endif()
