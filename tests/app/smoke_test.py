#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the real program in a virtual X server, presses Ctrl+N as the user would and looks
for the new diagram in a grab of the window, then closes the window from its frame.

With --openbox the server runs the openbox window manager with a title bar taller than the
designed one, as on the common desktops. The window must then still open at its designed
top-left corner with a client area that holds every control without scroll bars, and F1 must
show the Help window centred, which its frame's close button hides; minimised by the window
manager, F1 brings it back. A press with black as the fill colour shows the refusal box centred
on the screen, frame included.

Usage: smoke_test.py [--openbox] PROGRAM. Exits 77 (skipped) where the X server or the tools
are missing.
"""

import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The outcomes shared by the test scripts, from tests/support.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "support"))
from script_outcome import fail, need, skip  # noqa: E402

CAPTION = 'Построитель диаграмм "Кварнет" v1.09'
# The surface's place in the window's client area; the menu bar lies above that area.
SURFACE_LEFT, SURFACE_TOP = 11, 8
# The designed top-left corner of the window's frame, and the extent of its controls.
FRAME_LEFT, FRAME_TOP = 230, 122
CONTROLS_WIDTH, CONTROLS_HEIGHT = 737, 508
HELP_CAPTION = "Помощь"
# The title of the program's message boxes: the program file's name.
TITLE = "kvarnet"
HELP_SIZE = (371, 345)
# Openbox's own settings but for a title font of 20 points: a title bar of about 40 pixels.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>sans</name><size>20</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>sans</name><size>20</size><weight>bold</weight></font>
  </theme>
</openbox_config>
"""


def start_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    os.set_blocking(read_end, False)
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        if server.poll() is not None:
            break
        try:
            number += os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        skip("Xvfb did not start")
    return server, ":" + number.decode().strip()


def run(env, *command, timeout=20):
    try:
        result = subprocess.run(command, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, ""
    return result.returncode, result.stdout.decode(errors="replace").strip()


class Grab:
    """A screenshot of one window as rows of (r, g, b) read from a binary PPM."""

    def __init__(self, env, window):
        data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env,
                              capture_output=True, timeout=20, check=True).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.pixels = data[match.end():]

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])


BLACK, WHITE = (0, 0, 0), (255, 255, 255)
# Picture pixels of the diagram that Ctrl+N draws from the start values (five circles of
# radii 250 to 50, one horizontal diameter two pixels thick): on an outline or inside a ring.
DIAGRAM = [
    ((0, 250), BLACK), ((250, 0), BLACK), ((499, 250), BLACK), ((250, 499), BLACK),
    ((250, 50), BLACK), ((250, 100), BLACK), ((250, 200), BLACK), ((250, 250), BLACK),
    ((5, 5), WHITE), ((250, 25), WHITE), ((250, 125), WHITE), ((250, 175), WHITE),
    ((250, 225), WHITE), ((125, 200), WHITE), ((494, 494), WHITE),
]


def diagram_origin(grab):
    """Where the diagram's pixel (0, 0) lies in the grab, looked for below the menu bar."""
    for top in range(SURFACE_TOP, SURFACE_TOP + 80):
        if all(grab.at(SURFACE_LEFT + x, top + y) == colour for (x, y), colour in DIAGRAM):
            return SURFACE_LEFT, top
    return None


def start_openbox(env):
    rc = os.path.join(env["XDG_RUNTIME_DIR"], "rc.xml")
    with open(rc, "w", encoding="utf-8") as out:
        out.write(OPENBOX_RC)
    manager = subprocess.Popen(["openbox", "--config-file", rc], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        code, out = run(env, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        if code == 0 and "window id" in out:
            return manager
        time.sleep(0.1)
    manager.kill()
    manager.wait()
    fail("openbox did not start")


def client_geometry(env, window):
    """The client area's left, top, width and height on the screen."""
    code, out = run(env, "xwininfo", "-id", window)
    if code != 0:
        fail(f"xwininfo failed for window {window}")
    values = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                         ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("width", r"Width:\s+(\d+)"), ("height", r"Height:\s+(\d+)")):
        values[key] = int(re.search(pattern, out).group(1))
    return values["x"], values["y"], values["width"], values["height"]


def frame_extents(env, window):
    """The frame's left, right, top and bottom widths as the window manager states them."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        code, out = run(env, "xprop", "-id", window, "_NET_FRAME_EXTENTS")
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        if code == 0 and match:
            return tuple(int(value) for value in match.groups())
        time.sleep(0.1)
    fail(f"no frame extents for window {window}")


def wait_for_window(env, caption, visible=True):
    """The id of the visible window with the caption, or None once it is hidden."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        code, found = run(env, "xdotool", "search", "--onlyvisible", "--name", f"^{caption}$")
        if visible and code == 0 and found:
            return found.split()[0]
        if not visible and not found:
            return None
        time.sleep(0.1)
    fail(f"the window \"{caption}\" did not {'appear' if visible else 'hide'}")


def check_main_window_fits(env, window, origin):
    left, right, top, bottom = frame_extents(env, window)
    x, y, width, height = client_geometry(env, window)
    print(f"frame {left}, {right}, {top}, {bottom}; client area {width} x {height} at {x}, {y}")
    if top < 32:
        fail(f"the title bar is {top} pixels high, too low to show the frame fitting")
    if (x - left, y - top) != (FRAME_LEFT, FRAME_TOP):
        fail(f"the frame's top-left corner is at {x - left}, {y - top}")
    # The surface's top in the client area tells the menu bar's height.
    menu = origin[1] - SURFACE_TOP
    if width < CONTROLS_WIDTH or height - menu < CONTROLS_HEIGHT:
        fail(f"the client area {width} x {height} with a menu bar of {menu} pixels does not "
             f"hold the controls' {CONTROLS_WIDTH} x {CONTROLS_HEIGHT}")
    code, name = run(env, "xprop", "-id", window, "_NET_WM_ICON_NAME")
    if CAPTION.replace('"', '\\"') not in name:
        fail(f"icon name {name!r}")


def check_help_window(env, display):
    run(env, "xdotool", "key", "--clearmodifiers", "F1")
    help_window = wait_for_window(env, HELP_CAPTION)
    x, y, width, height = client_geometry(env, help_window)
    if (width, height) != HELP_SIZE:
        fail(f"the Help window's client area is {width} x {height}")
    check_centred(env, help_window, "the Help window")
    close_from_frame(display, help_window)
    wait_for_window(env, HELP_CAPTION, visible=False)


def check_centred(env, window, what):
    """The framed window, frame included, stands in the middle of the screen."""
    left, right, top, bottom = frame_extents(env, window)
    x, y, width, height = client_geometry(env, window)
    code, out = run(env, "xwininfo", "-root")
    screen_width = int(re.search(r"Width:\s+(\d+)", out).group(1))
    screen_height = int(re.search(r"Height:\s+(\d+)", out).group(1))
    centre_x = (x - left + x + width + right) / 2
    centre_y = (y - top + y + height + bottom) / 2
    print(f"{what} centred at {centre_x}, {centre_y}: frame {left}, {right}, {top}, {bottom}; "
          f"client area {width} x {height} at {x}, {y}")
    if abs(centre_x - screen_width / 2) > 4 or abs(centre_y - screen_height / 2) > 4:
        fail(f"{what} is centred at {centre_x}, {centre_y}, not on the screen")


def check_minimised_help_comes_back(env, window):
    """The window manager's minimise button hides the Help window; F1 brings it back."""
    run(env, "xdotool", "windowfocus", "--sync", window)
    run(env, "xdotool", "key", "--clearmodifiers", "F1")
    help_window = wait_for_window(env, HELP_CAPTION)
    run(env, "xdotool", "windowminimize", "--sync", help_window)
    wait_for_window(env, HELP_CAPTION, visible=False)
    run(env, "xdotool", "windowfocus", "--sync", window)
    run(env, "xdotool", "key", "--clearmodifiers", "F1")
    wait_for_window(env, HELP_CAPTION)
    print("a minimised Help window came back with F1")
    return help_window


def check_black_refusal_box(env, window, origin):
    """A press into a ring in palette mode with black current shows the refusal, centred as a
    framed window; Enter closes it."""
    x, y, width, height = client_geometry(env, window)
    run(env, "xdotool", "mousemove", "--sync", str(x + origin[0] + 250), str(y + origin[1] + 30))
    run(env, "xdotool", "click", "1")
    box = wait_for_window(env, TITLE)
    check_centred(env, box, "the black refusal box")
    run(env, "xdotool", "windowfocus", "--sync", box)
    run(env, "xdotool", "key", "--clearmodifiers", "Return")
    wait_for_window(env, TITLE, visible=False)


def close_from_frame(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the frame's close button is hit."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot connect to the X server to close the window")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


def main():
    arguments = sys.argv[1:]
    openbox = arguments[:1] == ["--openbox"]
    if openbox:
        arguments = arguments[1:]
    if len(arguments) != 1:
        fail("usage: smoke_test.py [--openbox] PROGRAM")
    program = arguments[0]
    tools = ("Xvfb", "xdotool", "import") + (("openbox", "xprop", "xwininfo") if openbox else ())
    need(*tools)

    server, display = start_server()
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
               XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="kvarnet-smoke-"))
    if "ASAN_OPTIONS" in env:
        # libxkbcommon-x11 hands strndup a name that is not NUL-terminated, which the strict
        # string checks report although strndup reads no further than its limit.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    kvarnet = manager = None
    try:
        if openbox:
            manager = start_openbox(env)
        kvarnet = subprocess.Popen([program], env=env)
        code, found = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--class",
                          "kvarnet")
        if code != 0 or not found:
            fail("the main window did not appear")
        window = found.split()[0]
        code, caption = run(env, "xdotool", "getwindowname", window)
        if caption != CAPTION:
            fail(f"caption {caption!r}")

        if diagram_origin(Grab(env, window)):
            fail("a diagram is shown before any command")
        run(env, "xdotool", "windowfocus", "--sync", window)
        run(env, "xdotool", "key", "--clearmodifiers", "ctrl+n")
        origin = None
        deadline = time.monotonic() + 10
        while origin is None and time.monotonic() < deadline:
            time.sleep(0.1)
            origin = diagram_origin(Grab(env, window))
        if origin is None:
            fail("Ctrl+N did not show the diagram at the surface's place")
        print(f"diagram found with its top-left pixel at {origin} of the window")
        if openbox:
            check_main_window_fits(env, window, origin)
            check_help_window(env, display)
            help_window = check_minimised_help_comes_back(env, window)
            close_from_frame(display, help_window)
            wait_for_window(env, HELP_CAPTION, visible=False)
            run(env, "xdotool", "windowfocus", "--sync", window)
            check_black_refusal_box(env, window, origin)

        close_from_frame(display, window)
        try:
            code = kvarnet.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the program did not end when its main window was closed")
        if code != 0:
            fail(f"the program ended with exit code {code}")
        print("PASS")
    finally:
        if kvarnet and kvarnet.poll() is None:
            kvarnet.kill()
            kvarnet.wait()
        if manager:
            manager.terminate()
            manager.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(env["XDG_RUNTIME_DIR"], ignore_errors=True)


if __name__ == "__main__":
    main()
