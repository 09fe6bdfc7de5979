#!/usr/bin/python3
"""Loads the canvas check page in a WebKitGTK view (as the program's window does) and waits for
its verdict in the page title. Usage: probe.py PAGE.html SECONDS. Exits 1 unless "canvas ok ..."."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

page, seconds = sys.argv[1], float(sys.argv[2])
verdict = {"title": None}


def on_title(view, _param):
    title = view.get_title() or ""
    if title.startswith("canvas ok") or title.startswith("canvas failed"):
        verdict["title"] = title
        Gtk.main_quit()


def give_up():
    Gtk.main_quit()
    return False


window = Gtk.Window(default_width=800, default_height=600)
view = WebKit2.WebView()
view.get_settings().set_allow_file_access_from_file_urls(True)
view.connect("notify::title", on_title)
window.add(view)
window.show_all()
view.load_uri("file://" + page)
GLib.timeout_add(int(seconds * 1000), give_up)
Gtk.main()
print(verdict["title"] or "canvas check gave no verdict")
sys.exit(0 if (verdict["title"] or "").startswith("canvas ok") else 1)
