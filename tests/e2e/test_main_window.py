"""The main window and the About box, on a real X server.

Starts the program, checks the caption, the controls' pixel geometry (the
template's dialog units through the metrics of the desktop's font, which
the dialog is drawn in, measured here as the program measures it; buttons
as compact as the template's), the list's headings and that it has no rows. Opens the
About box from the system menu (the caption icon; Alt+Space and the item's
mnemonic; a right click on the caption opens the menu too), checks its
texts, closes it with Escape (and with Return, its default button), and
ends the program with Escape, then in a second run with the close box.
"""
import math
import os
import subprocess
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Pango", "1.0")
from gi.repository import Gdk, Gtk, Pango  # noqa: E402

from e2e_support import (
    ListTable, Program, check, check_equal, children, click, extents, find, find_all, keys, run, screenshot,
    showing, visible_box, wait_for,
)

CAPTION = "Tamblo Demo"
ABOUT = "About Tamblo"
HEADINGS = ["File name", "Packed Size", "Unpacked Size"]
# The template's controls and client area in dialog units.
TEMPLATE = {
    "Load RAR": (5, 5, 64, 14),
    "Extract All": (73, 5, 64, 14),
    "list": (5, 24, 310, 146),
}
CLIENT = (320, 174)
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def desktop_base_units():
    """The desktop font's base units as the program rounds them: the 52 letters' average width and the line
    height, each rounded half up ("Sans 10", DejaVu Sans at 96 dpi, gives 7 x 15)."""
    Gtk.init([])
    name = Gtk.Settings.get_default().props.gtk_font_name or "Sans 10"
    font = Pango.FontDescription.from_string(name)
    context = Gdk.pango_context_get()
    layout = Pango.Layout.new(context)
    layout.set_font_description(font)
    layout.set_text(LETTERS, -1)
    width = layout.get_extents()[1].width / Pango.SCALE / len(LETTERS)
    metrics = context.get_metrics(font, Pango.Language.get_default())
    height = (metrics.get_ascent() + metrics.get_descent()) / Pango.SCALE
    return name, math.floor(width + 0.5), math.floor(height + 0.5)


def mul_div(a, b, c):
    """a * b / c rounded half away from zero, as the program converts dialog units."""
    value = a * b / c
    return int(math.floor(value + 0.5)) if value >= 0 else -int(math.floor(-value + 0.5))


def expected_layout():
    _, bx, by = desktop_base_units()
    layout = {}
    for name, (x, y, cx, cy) in TEMPLATE.items():
        left, top = mul_div(x, bx, 4), mul_div(y, by, 8)
        layout[name] = (left, top, mul_div(cx, bx, 4), mul_div(cy, by, 8))
    return (mul_div(CLIENT[0], bx, 4), mul_div(CLIENT[1], by, 8)), layout


def check_layout(frame, table):
    client_size, LAYOUT = expected_layout()
    boxes = {name: extents(find(frame, "push button", name)) for name in ("Load RAR", "Extract All")}
    boxes["list"] = extents(table.accessible.parent)  # the bordered scroller around the table
    # The client area: 320 x 174 dialog units, below the title bar.
    client = children(frame)[-1]
    check_equal(extents(client)[2:], client_size, f"size of the client area in {desktop_base_units()}")
    # The client area's origin, wherever the title bar puts it.
    origin_x = boxes["Load RAR"][0] - LAYOUT["Load RAR"][0]
    origin_y = boxes["Load RAR"][1] - LAYOUT["Load RAR"][1]
    for name, (x, y, width, height) in LAYOUT.items():
        bx, by, bw, bh = boxes[name]
        check_equal((bx - origin_x, by - origin_y, bw, bh), (x, y, width, height), f"geometry of {name}")


def open_about_from_caption_icon(program, frame):
    click(find(frame, name="System menu"))
    item = wait_for(lambda: find(program.app, "menu item", "About Tamblo..."), "the About item in the system menu")
    menu = item.parent
    entries = [(child.getRoleName(), child.name) for child in children(menu)]
    check(entries[-1] == ("menu item", "About Tamblo..."), f"the system menu should end with the About item: {entries}")
    check(entries[-2][0] == "separator", f"a separator should come before the About item: {entries}")
    check(("menu item", "Close") in entries, f"the system menu should offer Close: {entries}")
    click(item)


def centre(accessible):
    x, y, width, height = visible_box(accessible)
    return x + width / 2, y + height / 2


def check_about_box(program, artifacts, closing_key="Escape"):
    about = program.window(ABOUT)
    # Over the middle of the window it belongs to, not at the screen's corner.
    (ax, ay), (mx, my) = centre(about), centre(program.window(CAPTION))
    check(abs(ax - mx) <= 2 and abs(ay - my) <= 20, f"the About box's centre {ax, ay}, the main window's {mx, my}")
    texts = [label.name for label in find_all(about, "label")]
    check("Tamblo Version 1.0" in texts, f"the About box should name the version: {texts}")
    check(len([t for t in texts if t]) >= 2, f"the About box should have two lines of text: {texts}")
    check(find(about, "push button", "OK") is not None, "the About box should have an OK button")
    if artifacts:
        screenshot(about, os.path.join(artifacts, "about-box.png"))
    keys(closing_key)
    program.window_gone(ABOUT)


def test(args):
    artifacts = args.artifacts
    program = Program(os.path.join(args.bin, "tamblo"))
    try:
        frame = program.window(CAPTION)
        check_equal(frame.getRoleName(), "frame", "role of the main window")
        for text in ("Load RAR", "Extract All"):
            check(find(frame, "push button", text) is not None, f"button {text!r} missing")
        table = ListTable(frame)
        # Named for what it holds, not by the template's placeholder text.
        check_equal(table.accessible.name, "Archive entries", "the list's accessible name")
        check_equal(table.headings(), HEADINGS, "list headings")
        check_equal(table.row_count(), 0, "rows at start")
        check_layout(frame, table)
        screenshot(frame, os.path.join(artifacts, "main-window.png"))

        open_about_from_caption_icon(program, frame)
        check_about_box(program, artifacts)
        # Back to the main dialog, unchanged.
        check(CAPTION in program.window_names(), "the main window should still be open")
        check_equal(table.row_count(), 0, "rows after the About box")

        # A right click on the caption opens the same menu; Escape closes just the menu.
        x, y, width, height = extents(children(frame)[0])
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "3"], check=True)
        item = wait_for(lambda: find(program.app, "menu item", "About Tamblo..."), "the system menu on a right click")
        wait_for(lambda: showing(item), "the menu shown")
        keys("Escape")
        wait_for(lambda: not showing(item), "the menu to close")
        check(CAPTION in program.window_names(), "Escape in the menu should leave the main window open")

        keys("alt+space")
        wait_for(lambda: find(program.app, "menu item", "About Tamblo..."), "the system menu on Alt+Space")
        keys("a")  # the item's mnemonic
        check_about_box(program, None, "Return")  # OK is the About box's default button
        # Where the desktop keeps Alt+Space for itself, F10 opens the same menu.
        keys("F10")
        item = wait_for(lambda: find(program.app, "menu item", "About Tamblo..."), "the system menu on F10")
        wait_for(lambda: showing(item), "the menu shown on F10")
        keys("a")
        check_about_box(program, None)
        # Return on the list (the window has no default button) leaves the window open.
        ListTable(frame).accessible.queryComponent().grabFocus()
        keys("Return")
        time.sleep(0.5)
        check(program.process.poll() is None and CAPTION in program.window_names(), "the window after Return")

        keys("Escape")
        check_equal(program.wait_exit(), 0, "exit status after Escape")

        # A second run, ended by the close box.
        program = Program(os.path.join(args.bin, "tamblo"))
        frame = program.window(CAPTION)
        click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
        check_equal(program.wait_exit(), 0, "exit status after the close box")
    finally:
        program.kill()


if __name__ == "__main__":
    run(test)
