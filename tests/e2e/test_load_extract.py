"""Load RAR and Extract All on a real X server, driven as a user would.

The archive is written by tamblo-rarwriter from a folder tree made here, so
the test knows every byte independently of the program. Choices are typed
into GTK's file chooser (ctrl+L, the path, Return). Also: Extract All before
any load writes nothing, both choosers' cancel paths change nothing, a
second archive (one made by a real archiver) replaces the first one's rows
and extracts like bsdtar does, the folder chooser starts at the folder
extracted into last (kept in the settings file), and a third of 3,000 entries shows them all
(checked by count and a sample of rows).
"""
import filecmp
import os
import shutil
import subprocess
import time

from e2e_support import (
    ListTable, Program, check, check_equal, choose_in_system_menu, click, dismiss_message, extents, find, fixture_path,
    keys, pump, run, screenshot, texts, type_text, wait_for,
)

CAPTION = "Tamblo Demo"
MESSAGE_CAPTION = "Tamblo"
OPEN_TITLE = "Open"
FOLDER_TITLE = "RAR Output Folder"
EXISTS_TITLE = "File Already There"

SOURCE_FILES = {
    "a.txt": b"alpha\n",
    "empty.txt": b"",
    "docs/readme.txt": b"read me\r\nsecond line\r\n",
    "docs/deep/data.bin": bytes((i * 7 + 3) % 256 for i in range(70000)),
    "z-last.txt": b"the archive's last entry, so the top row\n",
}
SOURCE_DIRS = ["docs", "docs/deep"]
ARCHIVE_ORDER = ["a.txt", "empty.txt", "docs", "docs/readme.txt", "docs/deep", "docs/deep/data.bin", "z-last.txt"]


def make_source(root):
    for folder in SOURCE_DIRS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    for name, data in SOURCE_FILES.items():
        with open(os.path.join(root, name), "wb") as out:
            out.write(data)


def write_archive(bin_dir, source, archive):
    items = []
    for name in ARCHIVE_ORDER:
        path = os.path.join(source, name)
        items.append(f"dir:{name}" if os.path.isdir(path) else f"file:{name}=@{path}")
    subprocess.run([os.path.join(bin_dir, "tamblo-rarwriter"), archive, *items], check=True)


def probe_rows(bin_dir, archive):
    """The wrapper's own listing, as the program's rows should show it: last entry first."""
    out = subprocess.run([os.path.join(bin_dir, "tamblo-probe"), "list", archive], check=True,
                         capture_output=True).stdout.decode("utf-8")
    rows = []
    for line in out.splitlines():
        unpacked, packed, name = line.split("\t", 2)
        rows.append([name, packed, unpacked])
    return list(reversed(rows))


def tree(root):
    """Relative path -> None for a folder, the link target for a symlink, the bytes for a file."""
    result = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                result[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                result[rel] = ("dir",)
            else:
                with open(path, "rb") as data:
                    result[rel] = ("file", data.read())
    return result


def check_same_tree(actual_root, expected_root, what):
    actual, expected = tree(actual_root), tree(expected_root)
    check_equal(sorted(actual), sorted(expected), f"{what}: paths")
    for rel, entry in expected.items():
        check(actual[rel] == entry, f"{what}: {rel} differs")
    # filecmp as a second opinion on the bytes, outside Python's reading above.
    for rel, entry in expected.items():
        if entry[0] == "file":
            check(filecmp.cmp(os.path.join(actual_root, rel), os.path.join(expected_root, rel), shallow=False),
                  f"{what}: {rel} differs (filecmp)")


def read_rows(table, count):
    return [table.row(i) for i in range(count)]


def choose_in_chooser(program, title, path, shot=None):
    chooser = program.window(title)
    if shot:
        screenshot(chooser, shot)
    time.sleep(0.2)
    keys("ctrl+l")
    time.sleep(0.3)
    type_text(path)
    time.sleep(0.2)
    keys("Return")
    program.window_gone(title)


def cancel_chooser(program, title, shot=None):
    chooser = program.window(title)
    if shot:
        screenshot(chooser, shot)
    time.sleep(0.2)
    keys("Escape")
    program.window_gone(title)


def select_rows(table, rows):
    """Clicks the first row and Ctrl+clicks the others, as a user chooses several; again while the window still
    takes no click (a task ending)."""
    def chosen():
        for i, row in enumerate(rows):
            x, y, width, height = extents(table.table.getAccessibleAt(row, 0))
            subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2)], check=True)
            subprocess.run(["xdotool", *(["keydown", "ctrl"] if i else []), "click", "1",
                            *(["keyup", "ctrl"] if i else [])], check=True)
            time.sleep(0.2)
        pump()
        return sorted(row for row in range(table.row_count()) if table.table.isRowSelected(row)) == sorted(rows)
    wait_for(chosen, f"rows {rows} selected")


def open_after_task(program, button, title):
    """Clicks until the chooser opens: a task that has written its last file may still be ending, and until it
    has, the window takes no click (one taken opens the chooser well within the pause between tries)."""
    def opened():
        click(button)
        return wait_for(lambda: title in program.window_names(), f"the chooser {title!r}", timeout=4.0)
    wait_for(opened, f"the last task to end and the chooser {title!r} to open")


def click_header(table, column):
    x, y, width, height = extents(table.table.getColumnHeader(column))
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)


def wait_rows(table, count, what):
    wait_for(lambda: table.row_count() == count, f"{count} rows ({what}); have {table.row_count()}")


def test(args):
    skipped = []
    work = os.environ.get("TAMBLO_E2E_WORK") or "/tmp"
    source = os.path.join(work, "source")
    archive = os.path.join(work, "made.rar")
    make_source(source)
    write_archive(args.bin, source, archive)
    expected_rows = probe_rows(args.bin, archive)
    check_equal(len(expected_rows), len(ARCHIVE_ORDER), "entries the probe lists")
    # Independently of the wrapper: names (folder separators aside) last first, sizes of stored data.
    check_equal([row[0].replace("\\", "/") for row in expected_rows], list(reversed(ARCHIVE_ORDER)),
                "entry names")

    # From the command line: --help and --version print, --extract-here puts the
    # archive's several top entries into a folder named after it, beside it.
    tamblo = os.path.join(args.bin, "tamblo")
    usage = subprocess.run([tamblo, "--help"], capture_output=True, text=True, timeout=30)
    check(usage.returncode == 0 and "--extract-to FOLDER ARCHIVE" in usage.stdout, f"--help: {usage.stdout!r}")
    version = subprocess.run([tamblo, "--version"], capture_output=True, text=True, timeout=30)
    check_equal(version.stdout, "Tamblo 1.0\n", "--version")
    here = os.path.join(work, "here")
    os.mkdir(here)
    shutil.copy(archive, here)
    subprocess.run([tamblo, "--extract-here", os.path.join(here, "made.rar")], check=True, timeout=60)
    check_same_tree(os.path.join(here, "made"), source, "the tree --extract-here wrote")

    program = Program(os.path.join(args.bin, "tamblo"), cwd=work)
    try:
        frame = program.window(CAPTION)
        table = ListTable(frame)
        load = find(frame, "push button", "Load RAR")
        extract = find(frame, "push button", "Extract All")

        # Extract All before any load: a message says why, before any folder is asked for.
        click(extract)
        dismiss_message(program, MESSAGE_CAPTION, "No archive is loaded",
                        os.path.join(args.artifacts, "message-box.png"))
        check(FOLDER_TITLE not in program.window_names(), "no folder chooser with nothing loaded")

        # Cancelling the file chooser with nothing loaded leaves the list empty.
        click(load)
        cancel_chooser(program, OPEN_TITLE, os.path.join(args.artifacts, "open-chooser.png"))
        check_equal(table.row_count(), 0, "rows after a cancelled load")

        # Load: every row, top to bottom the archive's entries last first.
        click(load)
        choose_in_chooser(program, OPEN_TITLE, archive)
        wait_rows(table, len(expected_rows), "the writer's archive")
        check_equal(read_rows(table, len(expected_rows)), expected_rows, "rows")
        check_equal(table.accessible.name, "Archive entries", "the list's accessible name with rows")
        for name, packed, unpacked in expected_rows:
            rel = name.replace("\\", "/")
            size = len(SOURCE_FILES.get(rel, b""))
            check_equal((packed, unpacked), (str(size), str(size)), f"sizes of {rel}")
        screenshot(frame, os.path.join(args.artifacts, "list.png"))

        # Cancelling a second load keeps the rows.
        click(load)
        cancel_chooser(program, OPEN_TITLE)
        check_equal(read_rows(table, len(expected_rows)), expected_rows, "rows after a cancelled second load")

        # Cancelling the folder chooser writes nothing.
        click(extract)
        cancel_chooser(program, FOLDER_TITLE, os.path.join(args.artifacts, "folder-chooser.png"))

        # Extract All into a new folder: the tree is the source, byte for byte.
        dest = os.path.join(work, "out")
        os.mkdir(dest)
        click(extract)
        choose_in_chooser(program, FOLDER_TITLE, dest)
        wait_for(lambda: sorted(tree(dest)) == sorted(tree(source)), "the extracted tree", timeout=30)
        check_same_tree(dest, source, "extracted tree")

        # Extracting again over the same files asks first: Skip keeps the user's
        # own copy, Replace all answers for the rest without asking again.
        mine = os.path.join(dest, "a.txt")
        with open(mine, "wb") as out:
            out.write(b"the user's own\n")
        open_after_task(program, extract, FOLDER_TITLE)
        choose_in_chooser(program, FOLDER_TITLE, dest)
        question = program.window(EXISTS_TITLE)
        wait_for(lambda: any('"a.txt" is already there' in text for text in texts(question)), "the question about a.txt")
        screenshot(question, os.path.join(args.artifacts, "overwrite-question.png"))
        click(find(question, "push button", "Skip"))
        question = wait_for(lambda: any('"empty.txt"' in text for text in texts(program.window(EXISTS_TITLE)))
                            and program.window(EXISTS_TITLE), "the question about empty.txt")
        click(find(question, "push button", "Replace all"))
        program.window_gone(EXISTS_TITLE)
        with open(mine, "rb") as data:
            check_equal(data.read(), b"the user's own\n", "the file skipped")
        for rel, data in SOURCE_FILES.items():
            with open(os.path.join(dest, rel), "rb") as written:
                check_equal(written.read(), data if rel != "a.txt" else b"the user's own\n", f"{rel} after the questions")
        visible = [name for name in os.listdir(os.environ["HOME"]) if not name.startswith(".")]
        check_equal(visible, [], "files in the home folder (GTK's own settings aside)")

        # The folder chooser starts at the folder extracted into last: "Select" with
        # nothing chosen takes the folder the chooser is showing. Emptied first, once
        # the last extraction is over: until then the window takes no click.
        open_after_task(program, extract, FOLDER_TITLE)
        cancel_chooser(program, FOLDER_TITLE)
        shutil.rmtree(dest)
        os.mkdir(dest)
        click(extract)
        chooser = program.window(FOLDER_TITLE)
        click(wait_for(lambda: find(chooser, "push button", "Select"), "the chooser's Select button"))
        program.window_gone(FOLDER_TITLE)
        wait_for(lambda: sorted(tree(dest)) == sorted(tree(source)), "the tree extracted again into the last folder")
        check_same_tree(dest, source, "tree extracted into the folder the chooser started at")
        # Kept in the user's settings for the next run, under the configuration folder.
        with open(os.path.join(os.environ["HOME"], ".config", "tamblo", "settings.ini"), encoding="utf-8") as kept:
            settings = kept.read()
        check(f"LastDestination={dest}" in settings and f"LastArchiveFolder={work}/" in settings,
              f"the settings file: {settings}")

        # Extract Selected... from the system menu: a click and a Ctrl+click choose two
        # rows, and the folder row takes what lies below it.
        names = [row[0].replace("\\", "/") for row in expected_rows]
        select_rows(table, [names.index("z-last.txt"), names.index("docs/deep")])
        screenshot(frame, os.path.join(args.artifacts, "selected-rows.png"))
        choose_in_system_menu(program, frame, "Extract Selected...")
        chosen = os.path.join(work, "chosen")
        os.mkdir(chosen)
        choose_in_chooser(program, FOLDER_TITLE, chosen)
        wanted = ["docs", "docs/deep", "docs/deep/data.bin", "z-last.txt"]
        wait_for(lambda: sorted(tree(chosen)) == wanted, "the selected entries extracted")
        for rel in ("docs/deep/data.bin", "z-last.txt"):
            check(tree(chosen)[rel] == ("file", SOURCE_FILES[rel]), f"{rel} extracted as selected")

        # Ctrl+F in the list finds a row by the start of its name and selects it.
        x, y, width, height = extents(table.table.getAccessibleAt(0, 0))
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)
        time.sleep(0.2)
        keys("ctrl+f")
        time.sleep(0.3)
        type_text("docs/read")
        found = names.index("docs/readme.txt")
        wait_for(lambda: table.table.isRowSelected(found), "Ctrl+F to find docs/readme.txt")
        screenshot(frame, os.path.join(args.artifacts, "find-row.png"))
        keys("Escape")
        time.sleep(0.3)
        check(CAPTION in program.window_names(), "Escape in the search should leave the window open")

        # A click on a header sorts by it, a second reverses, a third brings back the
        # window's own order.
        by_name = sorted(expected_rows, key=lambda row: row[0].lower())
        for clicks, rows, what in ((1, by_name, "rows by name"), (1, list(reversed(by_name)), "rows by name, reversed"),
                                   (1, expected_rows, "rows in the window's own order again")):
            click_header(table, 0)
            wait_for(lambda: read_rows(table, len(rows)) == rows, what)
            if what == "rows by name":
                screenshot(frame, os.path.join(args.artifacts, "sorted-by-name.png"))

        # A real archiver's archive replaces every row and extracts as bsdtar does.
        fixture, why = fixture_path(args, "test_read_format_rar.rar")
        if why:
            skipped.append(f"a real archiver's archive: {why}")
        else:
            fixture_rows = probe_rows(args.bin, fixture)
            open_after_task(program, load, OPEN_TITLE)
            choose_in_chooser(program, OPEN_TITLE, fixture)
            wait_rows(table, len(fixture_rows), "the fixture")
            check_equal(read_rows(table, len(fixture_rows)), fixture_rows, "rows of the fixture")
            reference = os.path.join(work, "bsdtar")
            os.mkdir(reference)
            subprocess.run(["bsdtar", "-xf", fixture, "-C", reference], check=True)
            dest2 = os.path.join(work, "out2")
            os.mkdir(dest2)
            click(extract)
            choose_in_chooser(program, FOLDER_TITLE, dest2)
            wait_for(lambda: sorted(tree(dest2)) == sorted(tree(reference)), "the fixture's extracted tree",
                     timeout=30)
            check_same_tree(dest2, reference, "fixture extracted")

        # Many entries with non-ASCII names: the count, and a sample of rows read back
        # (reading every row through the accessibility bus costs about 0.7 s per 1,000).
        many = os.path.join(work, "many.rar")
        subprocess.run([os.path.join(args.bin, "tamblo-rarwriter"), "--generate", "3000", "--folders", "7", many],
                       check=True)
        many_rows = probe_rows(args.bin, many)
        check(any(not row[0].isascii() for row in many_rows), "the generated names should include non-ASCII ones")
        open_after_task(program, load, OPEN_TITLE)
        choose_in_chooser(program, OPEN_TITLE, many)
        wait_rows(table, len(many_rows), "the generated archive")
        for index in (0, 1, len(many_rows) // 2, len(many_rows) - 2, len(many_rows) - 1):
            check_equal(table.row(index), many_rows[index], f"row {index} of the generated archive")

        click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
        check_equal(program.wait_exit(), 0, "exit status")
    finally:
        program.kill()
    return skipped


if __name__ == "__main__":
    run(test)
