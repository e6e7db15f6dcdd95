# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a scratch prefix and checks that the program, its desktop entry, its
# icons, its AppStream metadata and its manual pages land where desktops and man look for them.
# Usage: cmake -DBUILD_DIR=... -DAPP_ID=... -DPREFIX=... -P InstallTest.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/kvarnet
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/man/man1/kvarnet.1.gz
    share/man/ru/man1/kvarnet.1.gz
    share/icons/hicolor/scalable/apps/kvarnet.svg
)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/kvarnet.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# The desktop entry must start the installed program and name the installed icon.
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" entry ENCODING UTF-8)
foreach(line "Exec=kvarnet" "Icon=kvarnet" "Name[ru]=Кварнет")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "${APP_ID}.desktop lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
