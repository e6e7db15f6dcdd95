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
on the screen, frame included; minimised by the window manager, it comes back when the main
window it blocks is clicked. The windows ask for the frames they were designed with: the
About window for a caption bar alone, the Help window for the system menu and the close button,
the message boxes for no minimise or maximise button, which openbox reads from the Motif hints
for its maximise button only (its minimise and close buttons it keeps on every window); a
message box is wide enough for the whole title on its title bar.

With --scale 2 the program runs under openbox on a screen scaled by 2, where a press on the
last device pixel of a picture pixel must still land on that picture pixel.

With --weston the program runs in a Wayland session of the weston compositor without a screen.
With an X display beside it, it runs through XWayland and is driven as in an X server, the
refusal box asking to be centred; without one, it shows its window as a native Wayland window, named by the
desktop entry's id.

With --metacity the server runs metacity, of GNOME's family of window managers, which gives the
windows exactly the frames they ask for: the About window then has no way to close from its
frame, and closes with Escape; the Help window and the refusal box close with Alt+F4.

Usage: smoke_test.py [--openbox | --metacity | --scale 2 | --weston] PROGRAM. Exits 77 (skipped) where the
X server, the compositor or the tools are missing.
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

# The version and the application id, which the build passes on from the top CMakeLists.txt.
VERSION = os.environ.get("KVARNET_VERSION", "")
APP_ID = os.environ.get("KVARNET_APP_ID", "")
CAPTION = f'Построитель диаграмм "Кварнет" v{VERSION}'
# The surface's place in the window's client area; the menu bar lies above that area.
SURFACE_LEFT, SURFACE_TOP = 11, 8
# The designed top-left corner of the window's frame, and the extent of its controls.
FRAME_LEFT, FRAME_TOP = 230, 122
CONTROLS_WIDTH, CONTROLS_HEIGHT = 737, 508
HELP_CAPTION = "Помощь"
# The middle of «СОЗДАТЬ» in the client area below the menu bar, whose height is taken to be
# MENU_BAR where the window cannot be searched for the diagram first.
CREATE_BUTTON, MENU_BAR = (628, 367), 18
ABOUT_CAPTION = "О программе"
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


def start_server(size="1280x1024"):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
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


def diagram_origin(grab, scale=1):
    """Where the diagram's pixel (0, 0) lies in the grab, looked for below the menu bar; a
    picture pixel covers scale × scale device pixels."""
    left = scale * SURFACE_LEFT
    for top in range(scale * SURFACE_TOP, scale * (SURFACE_TOP + 80)):
        if all(grab.at(left + scale * x, top + scale * y) == colour
               for (x, y), colour in DIAGRAM):
            return left, top
    return None


def start_openbox(env):
    rc = os.path.join(env["XDG_RUNTIME_DIR"], "rc.xml")
    with open(rc, "w", encoding="utf-8") as out:
        out.write(OPENBOX_RC)
    return start_manager(env, ["openbox", "--config-file", rc])


def start_manager(env, command):
    """Starts a window manager and waits until it has taken the screen."""
    manager = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and manager.poll() is None:
        code, out = run(env, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        if code == 0 and "window id" in out:
            return manager
        time.sleep(0.1)
    manager.kill()
    manager.wait()
    fail(f"{command[0]} did not start")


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


# The Motif hints' functions and decorations (Xm/MwmUtil.h).
MWM_FUNCTIONS, MWM_DECORATIONS = 1, 2
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 8, 16, 32
MWM_DECOR_MENU, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 16, 32, 64


def check_frame(env, window, what, close):
    """The window asks for a frame without minimise and maximise buttons, with a close button
    and a system menu only where `close` says; the window manager offers no maximising."""
    code, out = run(env, "xprop", "-id", window, "_MOTIF_WM_HINTS")
    values = [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", out)]
    if code != 0 or len(values) < 3:
        fail(f"{what} sets no Motif hints: {out!r}")
    flags, functions, decorations = values[:3]
    if not flags & MWM_FUNCTIONS:
        fail(f"{what} leaves its frame's functions to the window manager: {out!r}")
    buttons = MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE | (0 if close else MWM_FUNC_CLOSE)
    if functions & buttons or bool(functions & MWM_FUNC_CLOSE) != close:
        fail(f"{what} asks for the frame functions {functions:#x}")
    unwanted = MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE | (0 if close else MWM_DECOR_MENU)
    if flags & MWM_DECORATIONS and decorations & unwanted:
        fail(f"{what} asks for the frame decorations {decorations:#x}")
    code, actions = run(env, "xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS")
    if "_NET_WM_ACTION_MAXIMIZE" in actions:
        fail(f"{what} can be maximised: {actions}")
    print(f"{what}: Motif functions {functions:#x}, decorations {decorations:#x}")


def check_title_shows(env, window, title, what):
    """The frame is wide enough for its title in the title bar's font (openbox's, 20 points at
    96 dots per inch), beside the buttons of the title layout (icon, minimise, maximise, close),
    each as wide as the title bar is high."""
    left, right, top, bottom = frame_extents(env, window)
    x, y, width, height = client_geometry(env, window)
    code, out = run(env, "convert", "-density", "96", "-font", "DejaVu-Sans-Bold",
                    "-pointsize", "20", f"label:{title}", "-format", "%w", "info:")
    if code != 0 or not out.isdigit():
        fail("ImageMagick cannot measure the title")
    needed = int(out) + 4 * top
    print(f"{what}: {left + width + right} pixels wide with its frame, {needed} needed")
    if left + width + right < needed:
        fail(f"{what} is {left + width + right} pixels wide, too narrow for the title \"{title}\"")


def check_help_window(env, display):
    run(env, "xdotool", "key", "--clearmodifiers", "F1")
    help_window = wait_for_window(env, HELP_CAPTION)
    x, y, width, height = client_geometry(env, help_window)
    if (width, height) != HELP_SIZE:
        fail(f"the Help window's client area is {width} x {height}")
    check_centred(env, help_window, "the Help window")
    check_frame(env, help_window, "the Help window", close=True)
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
    check_frame(env, box, "the black refusal box", close=True)
    check_title_shows(env, box, TITLE, "the black refusal box")
    run(env, "xdotool", "windowfocus", "--sync", box)
    run(env, "xdotool", "key", "--clearmodifiers", "Return")
    wait_for_window(env, TITLE, visible=False)


def check_minimised_box_comes_back(env, window, origin):
    """Openbox lets the refusal box be minimised, which leaves the main window blocked with
    nothing on the screen saying why; a click on the main window brings the box back."""
    x, y, width, height = client_geometry(env, window)
    run(env, "xdotool", "mousemove", "--sync", str(x + origin[0] + 250), str(y + origin[1] + 30))
    run(env, "xdotool", "click", "1")
    box = wait_for_window(env, TITLE)
    run(env, "xdotool", "windowminimize", "--sync", box)
    wait_for_window(env, TITLE, visible=False)
    run(env, "xdotool", "mousemove", "--sync", str(x + origin[0] + 100), str(y + origin[1] + 5))
    run(env, "xdotool", "click", "1")
    box = wait_for_window(env, TITLE)
    wait_until_active(env, box, "the black refusal box brought back")
    run(env, "xdotool", "key", "--clearmodifiers", "Return")
    wait_for_window(env, TITLE, visible=False)
    print("a click on the main window brought back the minimised refusal box")


def check_narrow_box(env, window):
    """The open dialog's own message for a file that does not exist has a short text, which
    would leave the box too narrow for its title, the dialog's."""
    title = "Открытие диаграммы"
    run(env, "xdotool", "windowfocus", "--sync", window)
    run(env, "xdotool", "key", "--clearmodifiers", "ctrl+o")
    dialog = wait_for_window(env, title)
    run(env, "xdotool", "windowfocus", "--sync", dialog)
    time.sleep(0.5)
    run(env, "xdotool", "type", "--delay", "20", "/nothing-here")
    run(env, "xdotool", "key", "--clearmodifiers", "Return")
    deadline = time.monotonic() + 10
    while True:
        code, found = run(env, "xdotool", "search", "--onlyvisible", "--name", f"^{title}$")
        boxes = [box for box in found.split() if box != dialog]
        if boxes:
            break
        if time.monotonic() > deadline:
            fail("the open dialog did not refuse a file that does not exist")
        time.sleep(0.1)
    check_frame(env, boxes[0], "the message of the open dialog", close=True)
    check_title_shows(env, boxes[0], title, "the message of the open dialog")
    run(env, "xdotool", "windowfocus", "--sync", boxes[0])
    run(env, "xdotool", "key", "--clearmodifiers", "Return")
    time.sleep(0.3)
    run(env, "xdotool", "windowfocus", "--sync", dialog)
    run(env, "xdotool", "key", "--clearmodifiers", "Escape")
    wait_for_window(env, title, visible=False)


def check_about_window(env, window, origin):
    """The About window, opened from the menu "?" by the keyboard, asks for a caption bar
    without buttons; a click into it hides it."""
    x, y, width, height = client_geometry(env, window)
    menu = origin[1] - SURFACE_TOP
    run(env, "xdotool", "mousemove", "--sync", str(x + 12), str(y + menu // 2))
    run(env, "xdotool", "click", "1")
    time.sleep(0.3)
    for key in ("Left", "Down", "Return"):
        run(env, "xdotool", "key", key)
        time.sleep(0.1)
    about = wait_for_window(env, ABOUT_CAPTION)
    check_frame(env, about, "the About window", close=False)
    ax, ay, about_width, about_height = client_geometry(env, about)
    run(env, "xdotool", "mousemove", "--sync", str(ax + about_width // 2),
        str(ay + about_height // 2))
    run(env, "xdotool", "click", "1")
    wait_for_window(env, ABOUT_CAPTION, visible=False)


def wait_until_active(env, window, what):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        code, active = run(env, "xdotool", "getactivewindow")
        if code == 0 and active == window:
            return
        time.sleep(0.1)
    fail(f"{what} did not become the active window")


def allowed_actions(env, window):
    code, out = run(env, "xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS")
    return set(re.findall(r"_NET_WM_ACTION_(\w+)", out))


def check_keyboard_closing(env, window, origin):
    """Under a window manager that honours the frames asked for, the About window, which has no
    close button, closes with Escape; the Help window and the refusal box, which have one, close
    with the window manager's Alt+F4. Each is opened by the keyboard, or by a press for the box,
    and has the focus once open."""
    run(env, "xdotool", "windowfocus", "--sync", window)
    for key in ("F10", "Left", "Down", "Return"):
        run(env, "xdotool", "key", "--clearmodifiers", key)
        time.sleep(0.2)
    about = wait_for_window(env, ABOUT_CAPTION)
    check_frame(env, about, "the About window", close=False)
    actions = allowed_actions(env, about)
    print(f"the About window's frame allows {sorted(actions)}")
    if "CLOSE" in actions:
        fail("the window manager lets the About window close from its frame")
    wait_until_active(env, about, "the About window")
    run(env, "xdotool", "key", "--clearmodifiers", "Escape")
    wait_for_window(env, ABOUT_CAPTION, visible=False)
    print("Escape closed the About window")

    run(env, "xdotool", "windowfocus", "--sync", window)
    run(env, "xdotool", "key", "--clearmodifiers", "F1")
    help_window = wait_for_window(env, HELP_CAPTION)
    check_frame(env, help_window, "the Help window", close=True)
    wait_until_active(env, help_window, "the Help window")
    run(env, "xdotool", "key", "--clearmodifiers", "alt+F4")
    wait_for_window(env, HELP_CAPTION, visible=False)
    print("Alt+F4 closed the Help window")

    x, y, width, height = client_geometry(env, window)
    run(env, "xdotool", "mousemove", "--sync", str(x + origin[0] + 250), str(y + origin[1] + 30))
    run(env, "xdotool", "click", "1")
    box = wait_for_window(env, TITLE)
    check_frame(env, box, "the black refusal box", close=True)
    check_centred(env, box, "the black refusal box")
    wait_until_active(env, box, "the black refusal box")
    run(env, "xdotool", "key", "--clearmodifiers", "alt+F4")
    wait_for_window(env, TITLE, visible=False)
    print("Alt+F4 closed the black refusal box")


def check_press_at_scale(env, window, origin, scale):
    """In split mode, a press on the last device pixel of picture pixel (250, 130) draws the
    split line in column 250, from row 100 down towards row 152."""
    run(env, "xdotool", "windowfocus", "--sync", window)
    for key in ("Tab", "Down", "Down"):
        run(env, "xdotool", "key", "--clearmodifiers", key)
        time.sleep(0.1)
    x, y, width, height = client_geometry(env, window)
    press = (x + origin[0] + scale * 250 + scale - 1, y + origin[1] + scale * 130 + scale - 1)
    run(env, "xdotool", "mousemove", "--sync", str(press[0]), str(press[1]))
    run(env, "xdotool", "click", "1")
    expected = {(250, 101): BLACK, (250, 151): BLACK, (251, 120): WHITE, (249, 120): WHITE,
                (250, 99): WHITE}
    deadline = time.monotonic() + 10
    while True:
        grab = Grab(env, window)
        seen = {pixel: grab.at(origin[0] + scale * pixel[0] + scale - 1,
                               origin[1] + scale * pixel[1] + scale - 1) for pixel in expected}
        if seen == expected:
            break
        if time.monotonic() > deadline:
            fail(f"a press on device pixel {press} drew {seen}, not the line in column 250")
        time.sleep(0.1)
    print(f"a press on the last device pixel of picture pixel (250, 130) at scale {scale} "
          "split column 250")


def open_xlib(display):
    """Xlib through ctypes, and a connection to the display."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot connect to the X server to send an event")
    return xlib, connection


def close_from_frame(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the frame's close button is hit."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]

    xlib, connection = open_xlib(display)
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


def send_click(display, window, x, y):
    """A press and release of the left button at (x, y) of the window, sent to it as the X
    server sends them. XWayland without a seat takes no made-up input (XTEST), so the program
    is started with Qt reading the X core events rather than the input extension's."""

    class ButtonEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                    ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                    ("x", ctypes.c_int), ("y", ctypes.c_int), ("x_root", ctypes.c_int),
                    ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                    ("button", ctypes.c_uint), ("same_screen", ctypes.c_int),
                    ("pad", ctypes.c_long * 12)]

    xlib, connection = open_xlib(display)
    for kind, state in ((4, 0), (5, 1 << 8)):  # ButtonPress, then ButtonRelease with Button1
        event = ButtonEvent(type=kind, window=int(window), x=x, y=y, x_root=x, y_root=y,
                            state=state, button=1, same_screen=1, time=int(time.time() * 1000))
        xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


def start_weston(env):
    """Weston without a screen, with XWayland; returns the compositor and the X display."""
    log = os.path.join(env["XDG_RUNTIME_DIR"], "weston.log")
    compositor = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--xwayland",
         f"--socket={env['WAYLAND_DISPLAY']}", "--width=1280", "--height=1024",
         "--idle-time=0", f"--log={log}"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and compositor.poll() is None:
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as text:
                match = re.search(r"xserver listening on display (:\d+)", text.read())
            if match:
                return compositor, match.group(1)
        time.sleep(0.1)
    compositor.kill()
    compositor.wait()
    skip("weston with XWayland did not start")


def check_native_wayland(env, program):
    """Without an X display the program shows its window natively: in the protocol between it
    and the compositor, a window with the caption and the desktop entry's id is configured by
    the compositor and drawn on, and the program keeps running."""
    native = {key: value for key, value in env.items() if key != "DISPLAY"}
    native["WAYLAND_DEBUG"] = "client"
    kvarnet = subprocess.Popen([program], env=native, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        _, trace = kvarnet.communicate(timeout=4)
        fail(f"natively on Wayland the program ended: {trace.decode(errors='replace')[-2000:]}")
    except subprocess.TimeoutExpired:
        kvarnet.terminate()
        _, trace = kvarnet.communicate()
    trace = trace.decode(errors="replace")
    title = re.search(r'xdg_toplevel@\d+\.set_title\("(.*)"\)', trace)
    if not title or title.group(1) != CAPTION:
        fail(f"natively on Wayland no window with the caption: {title and title.group(1)!r}")
    if f'set_app_id("{APP_ID}")' not in trace:
        fail("natively on Wayland the window does not name the desktop entry")
    configured = re.search(r"xdg_surface@\d+\.configure\(", trace)
    if not configured or not re.search(r"wl_surface@\d+\.attach\(wl_buffer",
                                       trace[configured.end():]):
        fail("natively on Wayland the window was not drawn once the compositor placed it")
    print("natively on Wayland the window was configured and drawn")


def relax_string_checks(env):
    """libxkbcommon-x11 hands strndup a name that is not NUL-terminated, which the strict string
    checks of the sanitizer build report although strndup reads no further than its limit."""
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"


def run_in_weston(program):
    need("weston", "Xwayland", "xdotool", "import", "xprop", "xwininfo")
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    runtime = tempfile.mkdtemp(prefix="kvarnet-smoke-")
    env.update(XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland", LC_ALL="C.UTF-8",
               WAYLAND_DISPLAY=f"kvarnet-smoke-{os.getpid()}")
    compositor, display = start_weston(env)
    env["DISPLAY"] = display
    relax_string_checks(env)
    kvarnet = None
    try:
        check_native_wayland(env, program)
        # No platform named: the program must choose XWayland itself.
        kvarnet = subprocess.Popen([program], env=dict(env, QT_XCB_NO_XI2="1"))
        code, found = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--class",
                          "kvarnet", timeout=30)
        if code != 0 or not found:
            fail("the main window did not appear in XWayland")
        window = found.split()[0]
        # «СОЗДАТЬ», then a press into a ring with black, the current colour.
        send_click(display, window, CREATE_BUTTON[0], CREATE_BUTTON[1] + MENU_BAR)
        origin = None
        deadline = time.monotonic() + 10
        while origin is None and time.monotonic() < deadline:
            time.sleep(0.1)
            origin = diagram_origin(Grab(env, window))
        if origin is None:
            fail("«СОЗДАТЬ» did not show the diagram in XWayland")
        send_click(display, window, origin[0] + 250, origin[1] + 30)
        box = wait_for_window(env, TITLE)
        # Weston places a window that belongs to another one itself, wherever the window asks
        # to be, and tells no frame extents: the place asked for is checked.
        code, hints = run(env, "xprop", "-id", box, "WM_NORMAL_HINTS")
        place = re.search(r"user specified location: (-?\d+), (-?\d+)", hints)
        size = re.search(r"user specified size: (\d+) by (\d+)", hints)
        if not place or not size:
            fail(f"in XWayland the black refusal box asks for no place: {hints}")
        centre = (int(place.group(1)) + int(size.group(1)) / 2,
                  int(place.group(2)) + int(size.group(2)) / 2)
        print(f"in XWayland the black refusal box asks to be centred at {centre}")
        if abs(centre[0] - 640) > 4 or abs(centre[1] - 512) > 32:
            fail(f"in XWayland the black refusal box asks to be centred at {centre}")
        close_from_frame(display, box)
        wait_for_window(env, TITLE, visible=False)
        close_from_frame(display, window)
        if kvarnet.wait(timeout=10) != 0:
            fail("the program did not end well when its window was closed")
        print("PASS")
    finally:
        if kvarnet and kvarnet.poll() is None:
            kvarnet.kill()
            kvarnet.wait()
        compositor.terminate()
        compositor.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    if not VERSION or not APP_ID:
        fail("KVARNET_VERSION and KVARNET_APP_ID are not set (ctest sets them)")
    arguments = sys.argv[1:]
    if arguments[:1] == ["--weston"] and len(arguments) == 2:
        run_in_weston(arguments[1])
        return
    scale = 1
    openbox = arguments[:1] == ["--openbox"]
    metacity = arguments[:1] == ["--metacity"]
    if openbox or metacity:
        arguments = arguments[1:]
    elif arguments[:1] == ["--scale"] and len(arguments) > 1 and arguments[1].isdigit():
        scale = int(arguments[1])
        openbox = True
        arguments = arguments[2:]
    if len(arguments) != 1:
        fail("usage: smoke_test.py [--openbox | --metacity | --scale N] PROGRAM")
    program = arguments[0]
    manager_name = "openbox" if openbox else "metacity" if metacity else None
    need("Xvfb", "xdotool", "import", *((manager_name, "xprop", "xwininfo") if manager_name else ()))

    server, display = start_server(f"{1280 * scale}x{1024 * scale}")
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
               XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="kvarnet-smoke-"))
    if scale != 1:
        env["QT_SCALE_FACTOR"] = str(scale)
    relax_string_checks(env)
    kvarnet = manager = None
    try:
        if openbox:
            manager = start_openbox(env)
        elif metacity:
            # Without compositing, which a virtual X server cannot give it.
            manager = start_manager(env, ["metacity", "--no-composite", "--sm-disable"])
        kvarnet = subprocess.Popen([program], env=env)
        code, found = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--class",
                          "kvarnet")
        if code != 0 or not found:
            fail("the main window did not appear")
        window = found.split()[0]
        code, caption = run(env, "xdotool", "getwindowname", window)
        if caption != CAPTION:
            fail(f"caption {caption!r}")

        if diagram_origin(Grab(env, window), scale):
            fail("a diagram is shown before any command")
        run(env, "xdotool", "windowfocus", "--sync", window)
        run(env, "xdotool", "key", "--clearmodifiers", "ctrl+n")
        origin = None
        deadline = time.monotonic() + 10
        while origin is None and time.monotonic() < deadline:
            time.sleep(0.1)
            origin = diagram_origin(Grab(env, window), scale)
        if origin is None:
            fail("Ctrl+N did not show the diagram at the surface's place")
        print(f"diagram found with its top-left pixel at {origin} of the window")
        if scale != 1:
            check_press_at_scale(env, window, origin, scale)
        elif openbox:
            check_main_window_fits(env, window, origin)
            check_help_window(env, display)
            help_window = check_minimised_help_comes_back(env, window)
            close_from_frame(display, help_window)
            wait_for_window(env, HELP_CAPTION, visible=False)
            run(env, "xdotool", "windowfocus", "--sync", window)
            check_black_refusal_box(env, window, origin)
            check_minimised_box_comes_back(env, window, origin)
            check_about_window(env, window, origin)
            check_narrow_box(env, window)
        elif metacity:
            check_keyboard_closing(env, window, origin)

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
