#!/usr/bin/python3
"""Reads the page text of the running velk-studio window through the accessibility bus.

  window_probe.py start SECONDS   waits until the page shows "Velk Studio" and, on a start page
                                  that reports the host's answer, until that answer came back
  window_probe.py text NEEDLE SECONDS
                                  waits until some text of the page contains NEEDLE
  window_probe.py extents KEY SECONDS
                                  waits for an element named KEY (or whose landmark role is KEY)
                                  and prints its screen box: X Y WIDTH HEIGHT
  window_probe.py close WINDOW_ID asks the window to close, as a window manager's close button
                                  does (WM_DELETE_WINDOW)

Prints the texts it saw; exits 1 when the page never got there.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def children(node):
    """The children of an accessible node that can be read."""
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is not None:
            yield child


def studio_apps():
    return [app for app in children(Atspi.get_desktop(0)) if app.get_name() == "com.velk.studio"]


def collect(node, out, depth=0):
    if depth > 40:
        return
    try:
        name = node.get_name()
        role = node.get_role_name()
    except Exception:
        return
    if name:
        out.append((role, name))
    try:
        if "Text" in node.get_interfaces():
            value = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
            if value:
                out.append((role, value))
    except Exception:
        pass
    for child in children(node):
        collect(child, out, depth + 1)


def page_texts():
    texts = []
    for app in studio_apps():
        collect(app, texts)
    return texts


def verdict(texts):
    roles = {role for role, _ in texts}
    words = " | ".join(value for _, value in texts)
    if "document web" not in roles or "Velk Studio" not in words:
        return None
    if "host error" in words or "no host" in words:
        return False
    if "host answered" in words:
        return True  # the start page got the host's answer back
    if "waiting for host" in words:
        return None
    # A page without the answer line: ready once it shows more than its title.
    return True if any(v not in ("Velk Studio", "com.velk.studio") for _, v in texts) else None


def wait(check, seconds):
    deadline = time.monotonic() + seconds
    texts = []
    while time.monotonic() < deadline:
        texts = page_texts()
        result = check(texts)
        if result is not None:
            for role, value in texts:
                print(f"{role}: {value}")
            return 0 if result else 1
        time.sleep(0.2)
    print("the page never got there; texts seen:", texts)
    return 1


def find_box(node, key, depth=0):
    if depth > 40:
        return None
    try:
        name = node.get_name()
        roles = node.get_attributes().get("xml-roles", "")
    except Exception:
        return None
    if key in (name, roles):
        try:
            box = node.get_extents(Atspi.CoordType.SCREEN)
            if box.width > 0 and box.height > 0:
                return box
        except Exception:
            pass
    for child in children(node):
        found = find_box(child, key, depth + 1)
        if found is not None:
            return found
    return None


def extents(key, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in studio_apps():
            box = find_box(app, key)
            if box is not None:
                print(box.x, box.y, box.width, box.height)
                return 0
        time.sleep(0.2)
    print(f"no element {key!r} appeared", file=sys.stderr)
    return 1


def close_window(window_id):
    import ctypes

    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        print("cannot open the display")
        return 1
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window_id
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)
    return 0


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "start"
    if mode == "start":
        return wait(verdict, float(sys.argv[2]) if len(sys.argv) > 2 else 20)
    if mode == "text":
        needle = sys.argv[2]
        return wait(lambda texts: True if any(needle in v for _, v in texts) else None, float(sys.argv[3]))
    if mode == "extents":
        return extents(sys.argv[2], float(sys.argv[3]))
    if mode == "close":
        return close_window(int(sys.argv[2], 0))
    print("usage: window_probe.py start SECONDS | text NEEDLE SECONDS | extents KEY SECONDS | close WINDOW_ID")
    return 2


if __name__ == "__main__":
    sys.exit(main())
