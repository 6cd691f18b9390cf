# How test programs become CTest entries, and the environment each runs with.

# The environment a test runs with: a home folder of its own under the build
# folder (so no test reads or writes the user's data folder), the sanitizer
# settings of this build (cmake/Sanitizers.cmake) and whatever else the
# caller adds.
function(skitterly_test_environment out home)
    set(${out}
        "HOME=${CMAKE_BINARY_DIR}/${home}"
        "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/${home}/.config"
        ${SKITTERLY_SANITIZER_ENVIRONMENT} ${ARGN}
        PARENT_SCOPE)
endfunction()

# One CTest entry per GoogleTest test of `target`, with the environment above.
#   skitterly_discover_tests(target LABELS label HOME folder [ENVIRONMENT NAME=value...])
# gtest_discover_tests hands each list element of a property on as an argument
# of its own, so a test would see only the first of several environment
# entries. The environment is set instead by a file that ctest includes after
# the discovered tests, from the list of their names.
function(skitterly_discover_tests target)
    cmake_parse_arguments(ARG "" "LABELS;HOME" "ENVIRONMENT" ${ARGN})
    skitterly_test_environment(environment ${ARG_HOME} ${ARG_ENVIRONMENT})
    gtest_discover_tests(${target} TEST_LIST ${target}_TESTS
        PROPERTIES LABELS ${ARG_LABELS}
        DISCOVERY_TIMEOUT 60)
    set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
    # GENERATE: an entry may hold generator expressions (the bundle's path).
    file(GENERATE OUTPUT "${environment_file}" CONTENT
        "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
endfunction()
