# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later

# kvarnet_add_window_test(<name> [SOURCES <file>...] [LIBRARIES <target>...]
#                         [LABELS <label>...] [SCALED [<test function>...]]
#                         [SCALES <factor>...])
#
# A QtTest program <name> built from <name>.cpp and SOURCES, linked with LIBRARIES and QtTest,
# run as a test on the offscreen platform with real widgets and real key and mouse events.
# SCALED runs it once more as <name>.Scaled on a screen scaled by 2, only the test functions
# named when some are. SCALES runs the whole program once more for each factor, as
# <name>.Scale<factor> on a screen scaled by that factor. The shared test helpers of
# tests/support are on the include path.
# Its tests carry the label window unless LABELS names others.
function(kvarnet_add_window_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;LABELS;SCALED;SCALES")
    add_executable(${name} ${name}.cpp ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    set(tests ${name})
    if(DEFINED arg_SCALED OR "SCALED" IN_LIST arg_KEYWORDS_MISSING_VALUES)
        add_test(NAME ${name}.Scaled COMMAND ${name} ${arg_SCALED})
        set_tests_properties(${name}.Scaled PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
        list(APPEND tests ${name}.Scaled)
    endif()
    foreach(factor IN LISTS arg_SCALES)
        add_test(NAME ${name}.Scale${factor} COMMAND ${name})
        set_tests_properties(${name}.Scale${factor} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${factor}")
        list(APPEND tests ${name}.Scale${factor})
    endforeach()
    if(NOT arg_LABELS)
        set(arg_LABELS window)
    endif()
    set_property(TEST ${tests} APPEND PROPERTY LABELS ${arg_LABELS})
endfunction()
