#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real program in a virtual X server on the accessibility bus (AT-SPI) of a D-Bus
session of its own, and meets it as a screen reader does: through the tree of accessible
objects and the events the program raises, driven by real key presses.

It prints the main window's tree, then checks that every control Tab reaches is announced with
a role and a name (the spin fields as spin buttons named by their labels, with their numbers as
values), and that the arrow keys announce, by name, the radio button they select in each group
and the palette cell they reach.

Usage: accessibility_test.py PROGRAM. Exits 77 (skipped) where the X server, D-Bus, the
accessibility bus or Python's AT-SPI bindings are missing. The bindings are Debian's, so the
script runs itself with the system's Python where the first one found lacks them.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from script_outcome import fail, need, skip  # noqa: E402
from smoke_test import CAPTION, relax_string_checks, run, start_server  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"
# Set in the D-Bus session the script starts for itself.
IN_SESSION = "KVARNET_ACCESSIBILITY_SESSION"
# Roles that say nothing of what a control is.
EMPTY_ROLES = {"unknown", "invalid", "filler", "panel", "redundant object"}
# What the arrow keys reach, from the control Tab reaches first in each group: the radio
# buttons of the three groups by their captions, the palette cells by their colours.
RADIO_GROUPS = [
    ["Основная палитра", "Диалог выбора цвета", "Разбиение сегментов"],
    ["Сплошная заливка", "Штриховка линиями слева сверху вниз",
     "Штриховка линиями слева снизу вверх"],
    ["горизонталь", "вертикаль"],
]
SPIN_FIELDS = ["Количество секторов:", "Количество окружностей:", "Толщина лучей, пикселей:"]
PALETTE_RIGHT = ["бордовый", "зеленый", "оливковый"]
PALETTE_DOWN = "желтый"


def start_session():
    """Runs this script again in a D-Bus session of its own, with a Python that has pyatspi."""
    python = sys.executable
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        python = SYSTEM_PYTHON
        probe = subprocess.run([python, "-c", "import pyatspi"], capture_output=True,
                               check=False) if os.path.exists(python) else None
        if not probe or probe.returncode != 0:
            skip("Python's AT-SPI bindings (pyatspi) are not installed")
    need("dbus-run-session", "Xvfb", "xdotool")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("the accessibility bus (at-spi2-core) is not installed")
    env = dict(os.environ, **{IN_SESSION: "1"})
    result = subprocess.run(["dbus-run-session", "--", python, os.path.realpath(__file__)] +
                            sys.argv[1:], env=env, check=False)
    sys.exit(result.returncode)


class Announcements:
    """The objects that took the focus, as (role, name), and the values spin buttons told."""

    def __init__(self, pyatspi):
        self.focused = []
        self.values = []
        self.pyatspi = pyatspi
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_value,
                                               "object:property-change:accessible-value")

    def on_focus(self, event):
        if event.detail1:
            self.focused.append((event.source.getRoleName(), event.source.name))

    def on_value(self, event):
        value = event.source.queryValue().currentValue
        self.values.append((event.source.name, value))

    def pump(self, seconds):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not context.iteration(False):
                time.sleep(0.01)

    def press(self, env, key, settle=0.4):
        """Presses a key and returns what took the focus meanwhile."""
        before = len(self.focused)
        run(env, "xdotool", "key", "--clearmodifiers", key)
        self.pump(settle)
        return self.focused[before:]


def find_application(pyatspi):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for frame in app:
                if frame is not None and frame.name == CAPTION:
                    return app, frame
        time.sleep(0.2)
    fail("the program's window is not on the accessibility bus")


def print_tree(node, depth=0):
    """The tree as a screen reader walks it: role, name and, for a spin button, its value; the
    palette's 16 cells on one line."""
    role, name = node.getRoleName(), node.name
    line = f"{'  ' * depth}{role} \"{name}\""
    value = node.queryValue() if role == "spin button" else None
    if value:
        line += f" value {value.currentValue:g} in {value.minimumValue:g}..{value.maximumValue:g}"
    print(line)
    children = [child for child in node if child is not None]
    if children and all(child.getRoleName() == "list item" for child in children):
        print(f"{'  ' * (depth + 1)}list item × {len(children)}: "
              + ", ".join(child.name for child in children))
        return
    for child in children:
        print_tree(child, depth + 1)


def check_tab_stops(env, announce):
    """Tab visits every tab stop of the window and comes back round; each is announced with a
    role that says what it is and with a name. Returns the tab stops in order."""
    stops = []
    for _ in range(30):
        taken = announce.press(env, "Tab")
        if not taken:
            fail(f"Tab after {stops[-1:] or 'the start'} announced nothing")
        role, name = taken[-1]
        if stops and (role, name) == stops[0]:
            break
        stops.append((role, name))
    else:
        fail(f"Tab did not come back round: {stops}")
    print("tab stops: " + "; ".join(f"{role} \"{name}\"" for role, name in stops))
    for role, name in stops:
        if role in EMPTY_ROLES or not name.strip():
            fail(f"a tab stop is announced as {role} \"{name}\"")
    fields = sorted(name for role, name in stops if role == "spin button")
    if fields != sorted(SPIN_FIELDS):
        fail(f"the spin fields are announced as {fields}")
    return stops


def tab_to(env, announce, name):
    for _ in range(30):
        taken = announce.press(env, "Tab")
        if taken and taken[-1][1] == name:
            return
    fail(f"Tab never reached \"{name}\"")


def check_radio_groups(env, announce):
    """Down selects the next radio button of the group, which is announced by its caption."""
    for group in RADIO_GROUPS:
        tab_to(env, announce, group[0])
        for name in group[1:]:
            taken = announce.press(env, "Down")
            if not taken or taken[-1] != ("radio button", name):
                fail(f"Down after \"{group[0]}\" announced {taken}, not the radio button "
                     f"\"{name}\"")
        # Back to the first, as the program started.
        for _ in group[1:]:
            announce.press(env, "Up")
    print("arrow keys in the radio groups announce each radio button reached")


def check_palette(env, announce):
    """From the push button «ОТКРЫТЬ» the Up key goes past the mode group to the palette, whose
    cells the arrow keys then announce by their colours as they reach them."""
    tab_to(env, announce, "ОТКРЫТЬ")
    for _ in range(4):
        taken = announce.press(env, "Up")
        if taken and taken[-1][0] == "list item":
            break
    else:
        fail("the Up key never reached the palette")
    if taken[-1][1] != "черный":
        fail(f"the palette announced {taken[-1]} on entry, not its selection cell \"черный\"")
    for name in PALETTE_RIGHT:
        taken = announce.press(env, "Right")
        if not taken or taken[-1] != ("list item", name):
            fail(f"Right in the palette announced {taken}, not the cell \"{name}\"")
    taken = announce.press(env, "Down")
    if not taken or taken[-1] != ("list item", PALETTE_DOWN):
        fail(f"Down in the palette announced {taken}, not the cell \"{PALETTE_DOWN}\"")
    print("arrow keys in the palette announce each cell reached by its colour")


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find(child, role, name) if child is not None else None
        if found:
            return found
    return None


def check_spin_value(env, announce, frame):
    """The Up key in the first field tells the spin button's new value."""
    field = find(frame, "spin button", SPIN_FIELDS[0])
    start = field.queryValue().currentValue
    tab_to(env, announce, SPIN_FIELDS[0])
    announce.values.clear()
    announce.press(env, "Up")
    if (SPIN_FIELDS[0], start + 1) not in announce.values:
        fail(f"Up in the sectors field from {start:g} told the values {announce.values}")
    announce.press(env, "Down")
    print("the arrow keys in a spin field tell its new value")


def main():
    if len(sys.argv) != 2:
        fail("usage: accessibility_test.py PROGRAM")
    if os.environ.get(IN_SESSION) != "1":
        start_session()
    import pyatspi

    server, display = start_server()
    runtime = tempfile.mkdtemp(prefix="kvarnet-accessibility-")
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
               XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    relax_string_checks(env)
    os.environ.update(DISPLAY=display)
    kvarnet = None
    try:
        kvarnet = subprocess.Popen([sys.argv[1]], env=env)
        code, found = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--class",
                          "kvarnet")
        if code != 0 or not found:
            fail("the main window did not appear")
        window = found.split()[0]
        run(env, "xdotool", "windowfocus", "--sync", window)
        _, frame = find_application(pyatspi)
        announce = Announcements(pyatspi)
        announce.pump(1)
        print_tree(frame)
        check_tab_stops(env, announce)
        check_spin_value(env, announce, frame)
        check_radio_groups(env, announce)
        check_palette(env, announce)
        kvarnet.terminate()
        kvarnet.wait(timeout=10)
        print("PASS")
    finally:
        if kvarnet and kvarnet.poll() is None:
            kvarnet.kill()
            kvarnet.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
