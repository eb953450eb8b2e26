"""The progress window of Extract All on a real X server, with Cancel.

A 2 GiB archive written by tamblo-rarwriter (262,144 entries of 8 KiB, so
that the extraction lasts for seconds even on a fast, idle machine: the cost
per file, not the bytes, sets its pace) is loaded and extracted. The progress window (entry name, a bar with the progress-bar
role, "Cancel") appears over the main window; the bar moves; the main
window keeps drawing: a window of the test's own is put over it and taken
away, and the main window's pixels (outside the progress window) are the
same as before the extraction began. Cancel stops the extraction within a
fraction of a second with a message; the entries written stay whole and the
one being written leaves nothing.
"""
import os
import subprocess
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

from e2e_support import (  # noqa: E402
    ListTable, Program, check, check_equal, click, dismiss_message, extents, find, pump, run, screenshot,
    showing, texts, visible_box, wait_for,
)
from test_load_extract import CAPTION, FOLDER_TITLE, OPEN_TITLE, choose_in_chooser  # noqa: E402

MESSAGE_CAPTION = "Tamblo"
PROGRESS_TITLE = "Extracting"
ENTRIES = 262144
ENTRY_SIZE = 8 << 10


def capture(box):
    x, y, width, height = box
    return Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, width, height)


def differing_pixels(before, after, box, hole):
    """Pixels of box that differ between the two captures, outside the hole (both in screen coordinates)."""
    x0, y0, width, height = box
    hx, hy, hw, hh = hole
    stride, channels = before.get_rowstride(), before.get_n_channels()
    a, b = before.get_pixels(), after.get_pixels()
    differing = 0
    for row in range(height):
        for column in range(width):
            sx, sy = x0 + column, y0 + row
            if hx <= sx < hx + hw and hy <= sy < hy + hh:
                continue
            at = row * stride + column * channels
            if a[at:at + 3] != b[at:at + 3]:
                differing += 1
    return differing


def cover_and_uncover(box, before, hole):
    """Shows a magenta window of our own over box, then takes it away: whatever was under it must draw itself
    again. Returns how many pixels outside the hole the cover changed (so that the check after it means something)."""
    x, y, width, height = box
    cover = Gtk.Window(type=Gtk.WindowType.POPUP)
    cover.set_default_size(width, height)
    cover.move(x, y)
    style = Gtk.CssProvider()
    style.load_from_data(b"window { background-color: #ff00ff; background-image: none; }")
    cover.get_style_context().add_provider(style, Gtk.STYLE_PROVIDER_PRIORITY_USER)
    cover.show_all()
    deadline = time.monotonic() + 5
    covered = 0
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.05)
        covered = differing_pixels(before, capture(box), box, hole)
        if covered > width * height // 2:
            break
    cover.destroy()
    pump()
    return covered


def bar_value(bar):
    return bar.queryValue().currentValue


def test(args):
    work = os.environ.get("TAMBLO_E2E_WORK") or "/tmp"
    archive = os.path.join(work, "big.rar")
    subprocess.run([os.path.join(args.bin, "tamblo-rarwriter"), "--generate", str(ENTRIES), "--folders", "4",
                    "--file-size", str(ENTRY_SIZE), archive], check=True)
    dest = os.path.join(work, "out")
    os.mkdir(dest)
    Gtk.init([])

    program = Program(os.path.join(args.bin, "tamblo"), cwd=work)
    try:
        frame = program.window(CAPTION)
        table = ListTable(frame)
        click(find(frame, "push button", "Load RAR"))
        choose_in_chooser(program, OPEN_TITLE, archive)
        wait_for(lambda: table.row_count() == ENTRIES + 4, "the big archive's rows")
        main_box = visible_box(frame)
        time.sleep(0.3)
        before = capture(main_box)
        screenshot(frame, os.path.join(args.artifacts, "progress-main-before.png"))

        click(find(frame, "push button", "Extract All"))
        choose_in_chooser(program, FOLDER_TITLE, dest)
        progress = program.window(PROGRESS_TITLE)
        wait_for(lambda: extents(progress)[2] > 0, "the progress window on the screen")
        bar = wait_for(lambda: find(progress, "progress bar"), "the progress bar")
        check(bar.name == "Progress", f"the bar's accessible name: {bar.name!r}")
        cancel = wait_for(lambda: find(progress, "push button", "Cancel"), "the progress window's Cancel")
        first = wait_for(lambda: bar_value(bar) > 0 and bar_value(bar), "the bar to move")
        shown = texts(progress)
        check("big.rar" in shown and any("/" in text for text in shown),
              f"the progress window shows the archive and an entry: {shown!r}")

        # The main window draws while the extraction runs.
        hole = extents(progress)
        covered = cover_and_uncover(main_box, before, hole)
        check(covered > main_box[2] * main_box[3] // 2, f"the cover changed only {covered} pixels")
        # Within a moment: between two of the module's reports a write may wait on the disk.
        uncovered = time.monotonic()
        limit = main_box[2] * main_box[3] // 100
        while True:
            time.sleep(0.05)
            during = capture(main_box)
            differing = differing_pixels(before, during, main_box, hole)
            if differing < limit or time.monotonic() - uncovered > 3:
                break
        redrawn = time.monotonic() - uncovered
        with_progress = os.path.join(args.artifacts, "progress-main-during.png")
        during.savev(with_progress, "png", [], [])
        print(f"screenshot: {with_progress}; the cover changed {covered} pixels, "
              f"{differing} differ {redrawn:.2f} s after it went")
        check(differing < limit, f"the main window did not redraw ({differing} pixels)")

        second = bar_value(bar)
        check(second > first, f"the bar did not move on ({first} then {second})")
        check(showing(progress), "the extraction ended before Cancel could be tried")
        screenshot(progress, os.path.join(args.artifacts, "progress-window.png"))
        at = bar_value(bar)
        pressed = time.monotonic()
        click(cancel)
        program.window_gone(PROGRESS_TITLE, timeout=5)
        stopped = time.monotonic() - pressed
        print(f"Cancel at bar value {at} (first seen {first}, then {second}) took {stopped:.3f} s to stop the extraction")
        check(stopped < 2.0, f"Cancel took {stopped:.2f} s")
        dismiss_message(program, MESSAGE_CAPTION, "was cancelled", os.path.join(args.artifacts, "message-cancelled.png"))

        written = []
        for folder, _, files in os.walk(dest):
            written += [os.path.join(folder, name) for name in files]
        check(0 < len(written) < ENTRIES, f"{len(written)} of {ENTRIES} entries written before Cancel")
        for path in written:
            check_equal(os.path.getsize(path), ENTRY_SIZE, f"size of {os.path.relpath(path, dest)}")

        click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
        check_equal(program.wait_exit(), 0, "exit status")
    finally:
        program.kill()


if __name__ == "__main__":
    run(test)
