"""The window stays live during a long Extract All, on a real X server.

The program is started with an archive as its argument (as a file manager
starts it through the desktop entry): the archive's rows show without a
click. Extract All then runs on a worker: while it runs, the progress bar is
found through the accessibility bus and the progress text gives the amount
and the percentage. The accessibility round trip (50 calls asking for the
bar's place, spread out as a screen reader's are) and the time from Return
in the folder chooser to the bar found are measured and printed, not judged
here: bench/RESULTS.md keeps the figures.

At scale 1, an archive dragged from a window of the test's own (as from a
file manager, text/uri-list) and dropped on the main window replaces its rows.

Then the looks at scale 1 and at scale 2 (GDK_SCALE=2): screenshots of the
main window, the progress window and the password prompt (after a wrong
answer, "Wrong password" shown) into the artifacts folder.
"""
import os
import random
import statistics
import subprocess
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

import pyatspi  # noqa: E402

from e2e_support import (
    ListTable, Program, check, check_equal, click, dismiss_message, extents, find, keys, progress_bar, pump, run,
    screenshot, showing, texts, wait_for,
)
from test_load_extract import CAPTION, FOLDER_TITLE, choose_in_chooser
from test_messages_and_password import PASSWORD_TITLE, answer_password

MESSAGE_CAPTION = "Tamblo"
PROGRESS_TITLE = "Extracting"
ENTRIES = 131072
ENTRY_SIZE = 8 << 10
CALLS = 50
NBSP = "\u00a0"


def round_trips(accessible):
    component = accessible.queryComponent()
    times = []
    for _ in range(CALLS):
        time.sleep(random.uniform(0.005, 0.025))
        start = time.monotonic()
        component.getExtents(pyatspi.DESKTOP_COORDS)
        times.append((time.monotonic() - start) * 1000)
    return sorted(times)


def amount_text(progress):
    for text in texts(progress):
        if " of " in text and NBSP + "%" in text:
            return text
    return None


def extract_and_watch(program, frame, dest, args, scale):
    """Extract All into dest; returns what was measured. Leaves the program idle again."""
    click(find(frame, "push button", "Extract All"))
    choose_in_chooser(program, FOLDER_TITLE, dest)
    pressed = time.monotonic()
    found = None
    while found is None and time.monotonic() - pressed < 30:
        pump()
        try:
            found = progress_bar(program, PROGRESS_TITLE)
        except Exception:
            found = None
        if found is None:
            time.sleep(0.005)
    check(found is not None, "no progress bar while extracting")
    bar_after = time.monotonic() - pressed
    progress, bar = found
    amount = wait_for(lambda: amount_text(progress), "the amount and percentage in the progress window")
    times = round_trips(bar)
    running = showing(progress)
    check(running, "the extraction ended before the checks were done")
    screenshot(progress, os.path.join(args.artifacts, f"scale{scale}-progress.png"), scale)
    check(any(text.startswith("d") and "/" in text for text in texts(progress)),
          f"the progress window names the entry: {texts(progress)!r}")
    click(find(progress, "push button", "Cancel"))
    program.window_gone(PROGRESS_TITLE, timeout=30)
    dismiss_message(program, MESSAGE_CAPTION, "was cancelled")
    return bar_after, times, amount


def drag_onto(path, box):
    """Drags the file from a window of our own (a drag source offering its URI) onto the middle of box."""
    Gtk.init([])
    source = Gtk.Window(type=Gtk.WindowType.POPUP)
    source.move(1100, 880)
    source.set_default_size(120, 100)
    handle = Gtk.EventBox()
    handle.add(Gtk.Label(label=os.path.basename(path)))
    source.add(handle)
    handle.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    handle.drag_source_add_uri_targets()
    handle.connect("drag-data-get", lambda widget, context, data, info, when: data.set_uris([GLib.filename_to_uri(path)]))
    source.show_all()
    for _ in range(10):
        pump()
        time.sleep(0.03)
    start = (1160, 930)
    end = (box[0] + box[2] // 2, box[1] + box[3] // 2)
    subprocess.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1"], check=True)
    for step in range(1, 21):
        x = start[0] + (end[0] - start[0]) * step // 20
        y = start[1] + (end[1] - start[1]) * step // 20
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        for _ in range(2):
            pump()
            time.sleep(0.02)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    for _ in range(10):
        pump()
        time.sleep(0.03)
    source.destroy()
    pump()


def started_with(args, work, archive, scale):
    env = {"GDK_SCALE": str(scale)} if scale != 1 else {}
    return Program(os.path.join(args.bin, "tamblo"), cwd=work, args=[archive], env=env)


def test(args):
    work = os.environ.get("TAMBLO_E2E_WORK") or "/tmp"
    writer = os.path.join(args.bin, "tamblo-rarwriter")
    archive = os.path.join(work, "many.rar")
    subprocess.run([writer, "--generate", str(ENTRIES), "--folders", "4", "--file-size", str(ENTRY_SIZE), archive],
                   check=True)
    small = os.path.join(work, "small.rar")
    subprocess.run([writer, small, "file:dropped.txt=dropped"], check=True)
    locked = os.path.join(work, "locked.rar")
    password_file = os.path.join(work, "password")
    with open(password_file, "w") as out:
        out.write("right")
    subprocess.run([writer, "--password-file", password_file, "--encrypted-headers", locked,
                    "file:inside.txt=hello"], check=True)

    figures = []
    for scale in (1, 2):
        program = started_with(args, work, archive, scale)
        try:
            frame = program.window(CAPTION)
            table = ListTable(frame)
            wait_for(lambda: table.row_count() == ENTRIES + 4, "the rows of the archive given at start")
            first = table.row(0)
            check(first[0].startswith("d") and first[1] == str(ENTRY_SIZE) and first[2] == str(ENTRY_SIZE),
                  f"the top row is the archive's last entry: {first!r}")
            screenshot(frame, os.path.join(args.artifacts, f"scale{scale}-main.png"), scale)
            dest = os.path.join(work, f"out{scale}")
            os.mkdir(dest)
            bar_after, times, amount = extract_and_watch(program, frame, dest, args, scale)
            median = statistics.median(times)
            figures.append(f"scale {scale}: bar found {bar_after * 1000:.0f} ms after Return in the folder chooser; "
                           f"round trip over {CALLS} calls median {median:.2f} ms, 90% {times[int(CALLS * 0.9)]:.2f} ms, "
                           f"slowest {times[-1]:.2f} ms; progress text {amount!r}")
            print(figures[-1])
            if scale == 1:
                drag_onto(small, extents(frame))
                wait_for(lambda: table.row_count() == 1 and table.row(0) == ["dropped.txt", "7", "7"],
                         "the dropped archive's one row")
            click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
            check_equal(program.wait_exit(), 0, "exit status")
        finally:
            program.kill()
        subprocess.run(["rm", "-rf", os.path.join(work, f"out{scale}")], check=True)

        # The password prompt, asked at start for an archive with encrypted headers.
        program = started_with(args, work, locked, scale)
        try:
            frame = program.window(CAPTION)
            answer_password(program, "wrong", False)
            prompt = wait_for(lambda: find(program.window(PASSWORD_TITLE), "label", "Wrong password")
                              and program.window(PASSWORD_TITLE), "the prompt again, with 'Wrong password'")
            screenshot(prompt, os.path.join(args.artifacts, f"scale{scale}-password.png"), scale)
            keys("Escape")  # a refusal the user made: no message follows
            program.window_gone(PASSWORD_TITLE)
            check_equal(ListTable(frame).row_count(), 0, "rows after the refused password")
            click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
            check_equal(program.wait_exit(), 0, "exit status")
        finally:
            program.kill()

    with open(os.path.join(args.artifacts, "live-window-figures.txt"), "w") as out:
        out.write("\n".join(figures) + "\n")


if __name__ == "__main__":
    run(test)
