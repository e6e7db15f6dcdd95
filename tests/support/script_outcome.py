# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the test scripts end: a pass, a failure with its reason, or a skip (exit status 77, which
CTest reports as skipped) where the machine lacks a tool the test needs.

Python looks for modules beside the script it runs, so the scripts put this folder on their
module path before they import it, and write no compiled copy of it into the source tree.
"""

import shutil
import sys

SKIP = 77


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def fail(reason):
    print(f"FAIL: {reason}")
    sys.exit(1)


def need(*tools):
    """Skips unless every one of the named programs is on the PATH."""
    for tool in tools:
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
