# The editor: one static library (`skitterly_ui`) compiled once and linked by the
# plug-in, the editor tests and the snapshot tool. It sits above the engine.

include(${CMAKE_CURRENT_LIST_DIR}/UiFonts.cmake)

file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.h)
add_library(skitterly_ui STATIC ${ui_sources})
target_link_libraries(skitterly_ui PUBLIC skitterly_engine skitterly_warnings PRIVATE skitterly_ui_fonts)
set_target_properties(skitterly_ui PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# The snapshot tool: renders the editor (and its pages) of a processor in a
# given state at a given scale to PNG, without a display.
file(GLOB snapshot_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/snapshot/*.cpp)
add_executable(skitterly_snapshot ${snapshot_sources})
target_link_libraries(skitterly_snapshot PRIVATE skitterly_ui)

if(SKITTERLY_BUILD_TESTS)
    skitterly_test_environment(ui_test_env ui-home)

    # In-process editor tests: no display, snapshots and events delivered to
    # the components directly.
    file(GLOB_RECURSE ui_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp)
    add_executable(skitterly_ui_tests ${ui_test_sources})
    target_link_libraries(skitterly_ui_tests PRIVATE skitterly_ui GTest::gtest)
    target_include_directories(skitterly_ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    skitterly_discover_tests(skitterly_ui_tests LABELS ui HOME ui-home)

    # What needs a real window (focus, popup windows, alert windows, tooltips,
    # the corner resizer) runs under a virtual X server, as one CTest entry.
    file(GLOB_RECURSE ui_window_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui-window/*.cpp)
    add_executable(skitterly_ui_window_tests ${ui_window_sources}
        ${CMAKE_SOURCE_DIR}/tests/ui/bench/UiBench.cpp)
    find_package(X11 REQUIRED)
    target_link_libraries(skitterly_ui_window_tests PRIVATE skitterly_ui GTest::gtest X11::X11)
    target_compile_definitions(skitterly_ui_window_tests PRIVATE SKITTERLY_WINDOW_BENCH=1)
    target_include_directories(skitterly_ui_window_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN)
        add_test(NAME ui_window_tests COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:skitterly_ui_window_tests>)
        set_tests_properties(ui_window_tests PROPERTIES LABELS ui ENVIRONMENT "${ui_test_env}" TIMEOUT 600)
    endif()
endif()
