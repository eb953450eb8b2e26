"""Driving the real program through the accessibility bus, as a user would.

Used by the test scripts that run-e2e.sh starts (private X server, private
session bus). Finders never walk into tables: a list of many rows has one
accessible per cell, and visiting them all takes seconds.
"""
import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Gdk, GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT = 20.0
TABLE_ROLES = ("table", "tree table")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def pump():
    # pyatspi caches; pending events must be processed to see new windows and rows.
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        pump()
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the accessible may vanish while we look
            last_error = error
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def children(accessible):
    try:
        return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    except Exception:
        return []


def find_all(root, role=None, name=None, limit=None):
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        try:
            node_role = node.getRoleName()
            node_name = node.name
        except Exception:
            continue
        if (role is None or node_role == role or (role == "table" and node_role in TABLE_ROLES)) and (
            name is None or node_name == name
        ):
            found.append(node)
            if limit and len(found) >= limit:
                return found
        if node is not root and node_role in TABLE_ROLES:
            continue
        stack.extend(reversed(children(node)))
    return found


def find(root, role=None, name=None):
    found = find_all(root, role, name, limit=1)
    return found[0] if found else None


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def progress_bar(program, title="Extracting"):
    """The progress window on screen and its bar, or None while there is none."""
    for top in children(program.app):
        if top is not None and top.name == title and showing(top):
            bar = find(top, "progress bar")
            if bar is not None:
                return top, bar
    return None


class Program:
    """The program under test: its process and its accessible application."""

    def __init__(self, executable, cwd=None, args=(), env=None):
        self.executable = executable
        self.process = subprocess.Popen([executable, *args], cwd=cwd,
                                        env=None if env is None else {**os.environ, **env})
        self.app = wait_for(self._find_app, "the program on the accessibility bus")

    def _find_app(self):
        check(self.process.poll() is None, f"the program exited early with status {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def window(self, name, timeout=TIMEOUT):
        def look():
            for top in children(self.app):
                if top is not None and top.name == name and showing(top):
                    return top
            return None

        try:
            return wait_for(look, f"window {name!r}", timeout)
        except Failure as failure:
            raise Failure(f"{failure}; showing: {self.window_names()!r}")

    def window_gone(self, name, timeout=TIMEOUT):
        def gone():
            return not any(top is not None and top.name == name and showing(top) for top in children(self.app))

        wait_for(gone, f"window {name!r} to close", timeout)

    def window_names(self):
        return [top.name for top in children(self.app) if top is not None and showing(top)]

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def texts(root):
    """Every label's text below root, in order."""
    return [node.name for node in find_all(root, "label") if node.name]


def dismiss_message(program, caption, expected, shot=None):
    """Waits for the message box, checks that its text holds `expected`, saves a picture and presses OK."""
    box = program.window(caption)
    wait_for(lambda: any(expected in text for text in texts(box)), f"{expected!r} in the message {texts(box)!r}")
    if shot:
        screenshot(box, shot)
    click(wait_for(lambda: find(box, "push button", "OK"), "the message's OK button"))
    program.window_gone(caption)
    return texts(box)


def click(button):
    """Presses a button through its accessible action, as assistive tools do."""
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("click", "press", "activate"):
            action.doAction(i)
            return
    action.doAction(0)


def choose_in_system_menu(program, frame, name):
    """Opens the window's system menu from its caption icon and chooses the item, once it is on screen."""
    click(find(frame, name="System menu"))
    item = wait_for(lambda: (lambda found: found if found is not None and showing(found) else None)(
        find(program.app, "menu item", name)), f"{name!r} shown in the system menu")
    click(item)
    wait_for(lambda: not showing(item), f"the system menu to close after {name!r}")


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "2", "--", text], check=True)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def visible_box(accessible):
    """A window's box without the frame's shadow margin: the union of its children's boxes."""
    frame = extents(accessible)
    inside = lambda box: (box[0] >= frame[0] and box[1] >= frame[1] and box[0] + box[2] <= frame[0] + frame[2]
                          and box[1] + box[3] <= frame[1] + frame[3])
    boxes = [extents(child) for child in children(accessible) if child is not None and showing(child)]
    boxes = [box for box in boxes if box[2] > 0 and box[3] > 0 and inside(box)]
    if not boxes:
        return frame
    left = min(box[0] for box in boxes)
    top = min(box[1] for box in boxes)
    right = max(box[0] + box[2] for box in boxes)
    bottom = max(box[1] + box[3] for box in boxes)
    return left, top, right - left, bottom - top


def screenshot(accessible, path, scale=1):
    """Saves what the screen shows of the window as PNG. `scale` is the program's GDK_SCALE: the
    accessibility bus gives places in its logical pixels, the screen has device pixels."""
    pump()
    time.sleep(0.3)  # let GTK finish drawing the last frame
    x, y, width, height = (value * scale for value in visible_box(accessible))
    Gdk.init([])
    root = Gdk.get_default_root_window()
    screen_w, screen_h = root.get_width(), root.get_height()
    x, y = max(0, x), max(0, y)
    width, height = min(width, screen_w - x), min(height, screen_h - y)
    check(width > 0 and height > 0, f"nothing to capture at {x},{y}")
    pixbuf = Gdk.pixbuf_get_from_window(root, x, y, width, height)
    check(pixbuf is not None, "could not read the screen")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pixbuf.savev(path, "png", [], [])
    print(f"screenshot: {path} ({width}x{height})")


class ListTable:
    """The list view as a table: headings and cell texts.

    The program hands new rows to a new table object (see platform/gtk/ListView.h),
    so the table is looked up in its window at every use.
    """

    def __init__(self, frame):
        self.frame = frame

    @property
    def accessible(self):
        return wait_for(lambda: find(self.frame, "table"), "the list")

    @property
    def table(self):
        return self.accessible.queryTable()

    def headings(self):
        table = self.table
        result = []
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            result.append(header.name if header is not None else table.getColumnDescription(column))
        return result

    def row_count(self):
        pump()
        return self.table.nRows

    def row(self, index):
        table = self.table
        return [table.getAccessibleAt(index, column).name for column in range(table.nColumns)]


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder with tamblo and its tools")
    parser.add_argument("--artifacts", required=True, help="where screenshots go")
    parser.add_argument("--fixtures", default="", help="the real archivers' fixtures")
    parser.add_argument("--no-fixtures", default="", help="why there are none")
    args = parser.parse_args()
    # The program may run in another working directory.
    args.bin = os.path.abspath(args.bin)
    args.artifacts = os.path.abspath(args.artifacts)
    args.fixtures = os.path.abspath(args.fixtures) if args.fixtures else ""
    return args


# ctest's SKIP_RETURN_CODE for these tests.
SKIPPED = 77


def fixture_path(args, name):
    """The path of a real archiver's archive, or (None, why it is missing)."""
    if not args.fixtures:
        return None, args.no_fixtures or "no fixture folder"
    path = os.path.join(args.fixtures, name)
    if not os.path.isfile(path):
        return None, f"fixture {name} not found in {args.fixtures}"
    return path, ""


def run(test):
    """Runs test(args): a Failure gives exit status 1, a list of reasons for
    parts left out gives SKIPPED once everything else has passed."""
    args = arguments()
    try:
        skipped = test(args)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    if skipped:
        for why in skipped:
            print(f"SKIPPED: {why}")
        print("PASS apart from the parts skipped")
        sys.exit(SKIPPED)
    print("PASS")
