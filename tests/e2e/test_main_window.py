"""The main window and the About box, on a real X server.

Starts the program, checks the caption, the controls' pixel geometry (the
template's dialog units through the font's metrics; buttons as compact as
the template's), the list's headings and that it has no rows. Opens the
About box from the system menu (the caption icon; Alt+Space and the item's
mnemonic; a right click on the caption opens the menu too), checks its
texts, closes it with Escape (and with Return, its default button), and
ends the program with Escape, then in a second run with the close box.
"""
import os
import subprocess

from e2e_support import (
    ListTable, Program, check, check_equal, children, click, extents, find, find_all, keys, run, screenshot,
    showing, wait_for,
)

CAPTION = "Tamblo Demo"
ABOUT = "About Tamblo"
HEADINGS = ["File name", "Packed Size", "Unpacked Size"]
# The template's controls in pixels, from dialog units with "Arial" 8 pt
# (Liberation Sans) at 96 dpi: base units 6 x 13, so x * 6 / 4 and y * 13 / 8.
LAYOUT = {
    "Load RAR": (8, 8, 96, 23),      # 5, 5, 64, 14
    "Extract All": (110, 8, 96, 23),  # 73, 5, 64, 14
    "list": (8, 39, 465, 237),        # 5, 24, 310, 146
}


def check_layout(frame, table):
    boxes = {name: extents(find(frame, "push button", name)) for name in ("Load RAR", "Extract All")}
    boxes["list"] = extents(table.accessible.parent)  # the bordered scroller around the table
    # The client area: 320 x 174 dialog units, below the title bar.
    client = children(frame)[-1]
    check_equal(extents(client)[2:], (480, 283), "size of the client area")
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


def check_about_box(program, artifacts, closing_key="Escape"):
    about = program.window(ABOUT)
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
