# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack on the files it is about to pack: takes the .comment section (the versions of
# the compiler and linker that made it) out of the program, as Debian's own packages do.
execute_process(
    COMMAND objcopy --remove-section=.comment ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/kvarnet
    COMMAND_ERROR_IS_FATAL ANY)
