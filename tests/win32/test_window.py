"""Tamblo.exe's real window under Wine and Xvfb, driven as a user would.

The test driver (tamblo-window-driver.exe, in the same prefix) finds the
dialogs by caption, clicks their buttons, reads the list view's rows from
the program's process, fills the file-open dialog and the folder browser,
and opens the system menu from the keyboard. Archives are written by the
build machine's tamblo-rarwriter, and the rows expected are tamblo-probe's
listing of the same archive, last entry first.

    test_window.py CASE --app DIR --host-bin DIR --work DIR --artifacts DIR

CASE: executable, main-and-about, choosers, download, opened-from-outside, planted-module, load-and-extract, failed-load,
password, progress-cancel, questions.
Exit status 77: skipped (no Wine, no X server, no host tools, no module).
"""
import argparse
import filecmp
import glob
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_session import Skip, WineSession, main  # noqa: E402

CAPTION = "Tamblo Demo"
MESSAGE_CAPTION = "Tamblo"
ABOUT_CAPTION = "About Tamblo"
PASSWORD_CAPTION = "Password"
PROGRESS_CAPTION = "Extracting"
EXISTS_CAPTION = "File Already There"
DAMAGED_CAPTION = "Damaged Entry"
IDOK, IDCANCEL = "1", "2"
IDC_ENTRY_LIST, IDC_LOAD, IDC_EXTRACT = "1001", "1002", "1003"
IDC_PASSWORD_EDIT = "1011"
IDC_PROGRESS_BAR = "1022"
IDC_SKIP, IDC_CONTINUE = "1032", "1035"
PROGRAM = "d:\\Tamblo.exe"
DRIVER = "d:\\tamblo-window-driver.exe"

SOURCE_FILES = {
    "a.txt": b"alpha\n",
    "empty.txt": b"",
    "docs/readme.txt": b"read me\r\nsecond line\r\n",
    "docs/deep/data.bin": bytes((i * 7 + 3) % 256 for i in range(70000)),
    "caf\u00e9-\u6587\u5b57.txt": b"a name outside any ANSI code page\n",
    "z-last.txt": b"the archive's last entry, so the top row\n",
}
ARCHIVE_ORDER = ["a.txt", "empty.txt", "docs", "docs/readme.txt", "docs/deep", "docs/deep/data.bin",
                 "caf\u00e9-\u6587\u5b57.txt", "z-last.txt"]


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


class Program:
    """The program and the driver in one Wine session."""

    def __init__(self, session, *arguments):
        self.session = session
        self.process = session.start(PROGRAM, *arguments)
        self.step("wait", CAPTION, "30000")

    def step(self, *args, may_fail=False):
        status, out, err = self.session.run(DRIVER, *args)
        if status != 0 and not may_fail:
            raise Failed(f"driver {' '.join(args)}: {err.strip() or status}")
        return out.splitlines() if status == 0 else None

    def rows(self):
        """The list view's rows; names with '/' between folders, whichever the module reports."""
        rows = [line.split("\t") for line in self.step("rows", CAPTION, IDC_ENTRY_LIST)]
        return [[row[0].replace("\\", "/"), *row[1:]] for row in rows]

    def wait_rows(self, count, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            rows = self.rows()
            if len(rows) == count:
                return rows
            time.sleep(0.3)
        raise Failed(f"{count} rows did not appear")

    def load(self, windows_path):
        self.step("click", CAPTION, IDC_LOAD)
        self.step("open-file", windows_path)

    def extract(self, windows_folder, shot=None):
        """Extract All into this folder; the folder browser's texts."""
        self.step("click", CAPTION, IDC_EXTRACT)
        if shot:
            self.step("wait", CAPTION)
            time.sleep(1)
            self.session.screenshot(shot)
        return self.step("folder", windows_folder)

    def message(self, shot=None):
        """The message box's texts, after a screenshot; then it is closed with OK."""
        self.step("wait", MESSAGE_CAPTION)
        texts = " ".join(self.step("texts", MESSAGE_CAPTION))
        if shot:
            self.session.screenshot(shot)
        self.step("click", MESSAGE_CAPTION, IDOK)
        self.step("gone", MESSAGE_CAPTION)
        return texts

    def focus(self):
        """(the program's active window, its focused control's id, whether it has the keyboard)."""
        active, control, foreground = self.step("focus", CAPTION)[0].split("\t")
        return active, control, foreground == "foreground"

    def keyboard_back(self, after):
        """After a dialog or a task ends, the main window has the keyboard again and Tab walks its controls."""
        deadline = time.monotonic() + 10
        while self.focus()[::2] != (CAPTION, True):
            check(time.monotonic() < deadline, f"after {after} the active window is {self.focus()}, not {CAPTION!r}")
            time.sleep(0.2)
        seen = set()
        for _ in range(3):
            self.step("press", "09")  # VK_TAB, to whatever has the keyboard
            time.sleep(0.2)
            seen.add(self.focus()[1])
        check({IDC_LOAD, IDC_EXTRACT} <= seen, f"after {after}, Tab reached the controls {sorted(seen)}")

    def close(self):
        if self.process.poll() is not None:
            return  # closed by the case already, and checked then
        self.step("close", CAPTION)
        try:
            status = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failed("the program did not end after its close box")
        check(status == 0, f"exit status {status}")


def write_archive(args, archive, items, *options):
    subprocess.run([os.path.join(args.host_bin, "tamblo-rarwriter"), *options, archive, *items], check=True,
                   stdout=subprocess.DEVNULL)


def probe_rows(args, archive):
    out = subprocess.run([os.path.join(args.host_bin, "tamblo-probe"), "list", archive], check=True,
                         capture_output=True).stdout.decode("utf-8")
    rows = []
    for line in out.splitlines():
        unpacked, packed, name = line.split("\t", 2)
        rows.append([name, packed, unpacked])
    return list(reversed(rows))


def make_source(root):
    for name, data in SOURCE_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "wb") as out:
            out.write(data)


def same_tree(left, right):
    compared = filecmp.dircmp(left, right)
    if compared.left_only or compared.right_only or compared.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(left, right, compared.common_files, shallow=False)
    return not mismatch and not errors and all(same_tree(os.path.join(left, d), os.path.join(right, d))
                                               for d in compared.common_dirs)


def shot(args, name):
    return os.path.join(args.artifacts, name)


# ---- Cases ---------------------------------------------------------------------

def main_and_about(args, program):
    program.session.screenshot(shot(args, "main-window.png"))
    check(program.rows() == [], "rows before any load")
    # Assistive tools read what the list holds, not the template's placeholder.
    name = program.step("name", CAPTION, IDC_ENTRY_LIST)
    check(name == ["Archive entries"], f"the list's accessible name: {name}")
    # The system menu, opened from the keyboard; the program's item is the last.
    program.step("sysmenu", CAPTION, "-")
    program.session.screenshot(shot(args, "system-menu.png"))
    program.step("key", CAPTION, "26")  # VK_UP: from the first item round to the last
    program.step("key", CAPTION, "0D")  # VK_RETURN
    program.step("wait", ABOUT_CAPTION)
    texts = program.step("texts", ABOUT_CAPTION)
    check("Tamblo Version 1.0" in texts, f"the About box's texts: {texts}")
    program.session.screenshot(shot(args, "about-box.png"))
    program.step("click", ABOUT_CAPTION, IDOK)
    program.step("gone", ABOUT_CAPTION)
    program.keyboard_back("the About box")


def load_and_extract(args, program):
    source = os.path.join(args.work, "source")
    make_source(source)
    archive = os.path.join(program.session.files, "tree.rar")
    items = [f"dir:{n}" if os.path.isdir(os.path.join(source, n)) else f"file:{n}=@{os.path.join(source, n)}"
             for n in ARCHIVE_ORDER]
    write_archive(args, archive, items)
    expected = probe_rows(args, archive)
    check(expected[0][0] == "z-last.txt", f"the probe's last entry: {expected[0]}")

    program.load("T:\\tree.rar")
    rows = program.wait_rows(len(expected))
    check(rows == expected, f"rows {rows}, expected {expected}")
    program.session.screenshot(shot(args, "loaded.png"))

    # A click on the "Packed Size" header sorts by it, a second reverses, a third
    # brings back the window's own order.
    by_size = sorted(expected, key=lambda row: int(row[1]))
    # Equal sizes keep the window's own order both ways.
    by_size_down = sorted(expected, key=lambda row: -int(row[1]))
    for order, what in ((by_size, "by packed size"), (by_size_down, "reversed"), (expected, "own order")):
        program.step("header", CAPTION, IDC_ENTRY_LIST, "1")
        deadline = time.monotonic() + 10
        while [row[0] for row in program.rows()] != [row[0] for row in order] and time.monotonic() < deadline:
            time.sleep(0.2)
        check([row[0] for row in program.rows()] == [row[0] for row in order], f"rows {what}: {program.rows()}")
        if what == "by packed size":
            program.session.screenshot(shot(args, "sorted-by-size.png"))
    program.keyboard_back("Load")

    # A folder name outside any ANSI code page: the module is given it in UTF-8.
    destination = os.path.join(program.session.files, "sortie-\u00e9-\u76ee\u5f55")
    os.mkdir(destination)
    texts = program.extract("T:\\sortie-\u00e9-\u76ee\u5f55", shot(args, "folder-browser.png"))
    check("RAR Output Folder" in texts, f"the folder browser's texts: {texts}")
    deadline = time.monotonic() + 60
    while not same_tree(destination, source) and time.monotonic() < deadline:
        time.sleep(0.3)
    check(same_tree(destination, source), "the extracted tree is not the source, byte for byte")
    program.session.screenshot(shot(args, "extracted.png"))
    program.keyboard_back("Extract All")

    # Where the user was last is kept in the registry for the choosers of the next run: the file dialog
    # starts in the last archive's folder (the folder picker's start is the ui suite's to check).
    kept = program.step("setting", "Folders", "LastDestination")
    check(kept == ["T:\\sortie-\u00e9-\u76ee\u5f55"], f"the last destination kept: {kept}")
    program.close()
    again = Program(program.session)
    again.step("click", CAPTION, IDC_LOAD)
    folder = again.step("open-folder", "15000")
    check(folder == ["T:\\"], f"the file dialog of the next run starts at {folder}, not the last archive's folder")
    again.step("click", "Open", IDCANCEL)
    again.step("gone", "Open")
    again.close()
    check(not os.path.exists(os.path.join(program.session.files, "planted-module-ran")),
          "the unrar.dll planted in the working directory was loaded beside the real one")


def failed_load(args, program):
    with open(os.path.join(program.session.files, "notes.rar"), "w") as out:
        out.write("just some text\n")
    program.load("T:\\notes.rar")
    texts = program.message(shot(args, "failed-load.png"))
    check("not a RAR archive" in texts, f"the message: {texts}")
    check(program.rows() == [], "rows after the failed load")


def password(args, program):
    secret = os.path.join(args.work, "password")
    with open(secret, "w") as out:
        out.write("tamblo-secret")
    write_archive(args, os.path.join(program.session.files, "locked.rar"),
                  ["file:inside.txt=hello", "file:second.txt=world"], "--password-file", secret,
                  "--encrypted-headers")
    program.load("T:\\locked.rar")
    program.step("wait", PASSWORD_CAPTION)
    check("Wrong password" not in program.step("texts", PASSWORD_CAPTION), "'Wrong password' on the first prompt")
    name = program.step("name", PASSWORD_CAPTION, IDC_PASSWORD_EDIT)
    check(name == ["Password"], f"the password field's accessible name: {name}")
    program.step("settext", PASSWORD_CAPTION, IDC_PASSWORD_EDIT, "not it")
    program.step("click", PASSWORD_CAPTION, IDOK)
    # Asked again, now saying the answer was wrong.
    deadline = time.monotonic() + 20
    while "Wrong password" not in (program.step("texts", PASSWORD_CAPTION, may_fail=True) or []):
        check(time.monotonic() < deadline, "the prompt again, with 'Wrong password'")
        time.sleep(0.3)
    program.step("settext", PASSWORD_CAPTION, IDC_PASSWORD_EDIT, "tamblo-secret")
    program.session.screenshot(shot(args, "password-prompt.png"))
    program.step("click", PASSWORD_CAPTION, IDOK)
    rows = program.wait_rows(2)
    check([row[0] for row in rows] == ["second.txt", "inside.txt"], f"rows {rows}")
    program.keyboard_back("the password prompt")


def progress_cancel(args, program):
    entries = 20000
    write_archive(args, os.path.join(program.session.files, "big.rar"), [], "--generate", str(entries), "--folders",
                  "4", "--file-size", "8192")
    program.load("T:\\big.rar")
    program.wait_rows(entries + 4, timeout=120)
    destination = os.path.join(program.session.files, "out")
    os.mkdir(destination)
    program.extract("T:\\out")
    program.step("wait", PROGRESS_CAPTION)
    shown = program.step("texts", PROGRESS_CAPTION)
    check("T:\\big.rar" in shown or "big.rar" in " ".join(shown), f"the progress window's archive: {shown}")
    check(any("/" in text or "\\" in text for text in shown if "big.rar" not in text), f"an entry shown: {shown}")
    first = int(program.step("progress", PROGRESS_CAPTION, IDC_PROGRESS_BAR)[0].split()[0])
    time.sleep(1)
    second = int(program.step("progress", PROGRESS_CAPTION, IDC_PROGRESS_BAR)[0].split()[0])
    check(second > first, f"the bar did not move ({first}, then {second})")
    name = program.step("name", PROGRESS_CAPTION, IDC_PROGRESS_BAR)
    check(name == ["Progress"], f"the progress bar's accessible name: {name}")
    program.session.screenshot(shot(args, "progress.png"))
    program.step("click", PROGRESS_CAPTION, IDCANCEL)
    program.step("gone", PROGRESS_CAPTION)
    texts = program.message(shot(args, "cancelled.png"))
    check("was cancelled" in texts, f"the message: {texts}")
    written = [os.path.join(folder, name) for folder, _, files in os.walk(destination) for name in files]
    check(0 < len(written) < entries, f"{len(written)} of {entries} entries written before Cancel")
    for path in written:
        check(os.path.getsize(path) == 8192, f"size of {path}")


def questions(args, program):
    """A file already there (Skip keeps it), a damaged entry (Continue writes the rest), Test Archive."""
    write_archive(args, os.path.join(program.session.files, "mixed.rar"),
                  ["file:a.txt=from the archive", "file+badcrc:b.txt=bravo", "file:c.txt=charlie"])
    destination = os.path.join(program.session.files, "out")
    os.mkdir(destination)
    with open(os.path.join(destination, "a.txt"), "w") as out:
        out.write("the user's own")
    program.load("T:\\mixed.rar")
    program.wait_rows(3)
    program.extract("T:\\out")
    program.step("wait", EXISTS_CAPTION)
    texts = " ".join(program.step("texts", EXISTS_CAPTION))
    check('"a.txt" is already there:' in texts and "T:\\out\\a.txt" in texts, f"the question: {texts}")
    program.session.screenshot(shot(args, "overwrite-question.png"))
    program.step("click", EXISTS_CAPTION, IDC_SKIP)
    program.step("wait", DAMAGED_CAPTION)
    texts = " ".join(program.step("texts", DAMAGED_CAPTION))
    check('"b.txt" is damaged' in texts, f"the question: {texts}")
    program.session.screenshot(shot(args, "damaged-entry.png"))
    program.step("click", DAMAGED_CAPTION, IDC_CONTINUE)
    texts = program.message(shot(args, "damaged-message.png"))
    check("except 1 damaged entry" in texts and "b.txt" in texts, f"the message: {texts}")
    with open(os.path.join(destination, "a.txt")) as kept:
        check(kept.read() == "the user's own", "the file skipped was written over")
    check(sorted(os.listdir(destination)) == ["a.txt", "c.txt"], f"written: {os.listdir(destination)}")
    # Extract Selected..., from the system menu: the rows selected alone (c.txt is the top row).
    chosen = os.path.join(program.session.files, "chosen")
    os.mkdir(chosen)
    program.step("select", CAPTION, IDC_ENTRY_LIST, "0")
    program.session.screenshot(shot(args, "selected-row.png"))
    program.step("sysmenu", CAPTION, "E")
    program.step("folder", "T:\\chosen")
    deadline = time.monotonic() + 20
    while os.listdir(chosen) != ["c.txt"] and time.monotonic() < deadline:
        time.sleep(0.3)
    check(os.listdir(chosen) == ["c.txt"], f"extracted as selected: {os.listdir(chosen)}")
    # Entry Details of the selected row (still c.txt).
    program.step("sysmenu", CAPTION, "D")
    program.step("wait", "Entry Details")
    texts = " ".join(program.step("texts", "Entry Details"))
    check("Name: c.txt" in texts and "Method: stored" in texts, f"the details: {texts}")
    program.session.screenshot(shot(args, "entry-details.png"))
    program.step("click", "Entry Details", IDOK)
    program.step("gone", "Entry Details")
    # Properties, from the system menu by its mnemonic.
    program.step("sysmenu", CAPTION, "P")
    program.step("wait", "Properties")
    texts = " ".join(program.step("texts", "Properties"))
    check("Entries: 3 (0 folders)" in texts and "Format: RAR 5.0" in texts, f"the properties: {texts}")
    program.session.screenshot(shot(args, "properties.png"))
    program.step("click", "Properties", IDOK)
    program.step("gone", "Properties")
    # Test Archive, from the system menu by its mnemonic, names the damaged entry.
    program.step("sysmenu", CAPTION, "T")
    texts = program.message(shot(args, "test-archive.png"))
    check('1 entry is damaged' in texts and "b.txt" in texts, f"the message: {texts}")


def high_dpi(args, session):
    """At 96, 144 and 192 dpi (the prefix's LogPixels) the window, its columns and its icons grow alike: the
    columns cover the same share of the list at each, with no heading cut."""
    archive = os.path.join(session.files, "small.rar")
    write_archive(args, archive, ["file:one.txt=first", "file:second entry.txt=second"])
    shares = {}
    for dpi in (96, 144, 192):
        status, _, err = session.run("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                                     "REG_DWORD", "/d", str(dpi), "/f")
        check(status == 0, f"LogPixels {dpi}: {err}")
        program = Program(session, "T:\\small.rar")
        program.wait_rows(2)
        width, height = (int(n) for n in program.step("client", CAPTION)[0].split())
        list_width, *columns = (int(n) for n in program.step("columns", CAPTION, IDC_ENTRY_LIST)[0].split())
        session.screenshot(shot(args, f"main-window-{dpi}dpi.png"))
        program.close()
        # The template's 320 dialog units at this DPI's font: about 480 px at 96 dpi.
        check(abs(width - 480 * dpi / 96) <= 0.1 * 480 * dpi / 96, f"{dpi} dpi: client area {width} x {height}")
        check(dpi != 96 or columns == [200, 100, 100], f"96 dpi: columns {columns}")
        shares[dpi] = sum(columns) / list_width
    check(max(shares.values()) - min(shares.values()) < 0.05, f"the columns' share of the list by dpi: {shares}")


# What a PE may import: the system's own DLLs, and no C++ or threads runtime.
SYSTEM_DLLS = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "ole32.dll", "oleacc.dll", "oleaut32.dll", "shell32.dll", "user32.dll", "version.dll", "ws2_32.dll"}
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# IMAGE_FILE_LARGE_ADDRESS_AWARE in the file header's characteristics.
LARGE_ADDRESS_AWARE = 0x20


def pe_facts(path):
    out = subprocess.run(["i686-w64-mingw32-objdump", "-p", path], check=True, capture_output=True,
                         text=True).stdout
    magic = re.search(r"^Magic\s+(\S+)", out, re.M).group(1)
    subsystem = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", out, re.M).group(1)
    imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", out)}
    characteristics = int(re.search(r"^Characteristics\s+0x([0-9a-f]+)", out, re.M).group(1), 16)
    return magic, subsystem, imports, characteristics


def script_version_strings():
    with open(os.path.join(SOURCE_ROOT, "res", "tamblo.rc"), encoding="utf-8") as script:
        return {key: value for key, value in re.findall(r'VALUE\s+"(\w+)",\s+"([^"]*?)(?:\\0)?"', script.read())}


def executable(args, session):
    """Tamblo.exe is a PE32 GUI program needing no runtime DLL, with the script's version block and its manifest;
    it and the probe are large-address-aware."""
    if not shutil.which("i686-w64-mingw32-objdump"):
        raise Skip("no i686-w64-mingw32-objdump")
    for name, subsystem in (("Tamblo.exe", "Windows GUI"), ("tamblo-probe.exe", None), ("unrar.dll", None)):
        path = os.path.join(args.app, name)
        if not os.path.exists(path):
            continue
        magic, found, imports, characteristics = pe_facts(path)
        check(magic == "010b", f"{name} is not PE32 (magic {magic})")
        check(subsystem is None or found == subsystem, f"{name}'s subsystem: {found}")
        check(imports <= SYSTEM_DLLS, f"{name} imports {sorted(imports - SYSTEM_DLLS)}")
        if name.endswith(".exe"):
            check(characteristics & LARGE_ADDRESS_AWARE, f"{name} is not large-address-aware ({characteristics:#x})")
    status, out, err = session.run(DRIVER, "version", PROGRAM)
    check(status == 0, f"version block: {err}")
    block = dict(line.split("=", 1) for line in out.splitlines())
    for key, value in script_version_strings().items():
        check(block.get(key) == value, f"{key}: {block.get(key)!r}, the script says {value!r}")
    check(block.get("OriginalFilename") == "Tamblo.EXE", f"OriginalFilename {block.get('OriginalFilename')!r}")
    check(block.get("fixed.FileVersion") == "1.0.0.1", f"fixed file version {block.get('fixed.FileVersion')}")
    status, out, err = session.run(DRIVER, "manifest", PROGRAM)
    check(status == 0, f"manifest: {err}")
    for needed in ("Microsoft.Windows.Common-Controls", 'version="6.0.0.0"', "PerMonitorV2",
                   'level="asInvoker"', "<activeCodePage", ">UTF-8</activeCodePage>"):
        check(needed in out, f"the manifest has no {needed}")


def choosers(args, program):
    """The file-open dialog cancelled changes nothing; Extract All with nothing loaded says so and asks for no folder."""
    program.step("click", CAPTION, IDC_LOAD)
    program.step("wait", "Open")
    program.session.screenshot(shot(args, "open-dialog.png"))
    program.step("click", "Open", IDCANCEL)
    program.step("gone", "Open")
    check(program.rows() == [], "rows after the cancelled file-open dialog")
    program.step("click", CAPTION, IDC_EXTRACT)
    message = program.message(shot(args, "nothing-loaded.png"))
    check("No archive is loaded" in message, f"the message: {message}")


def download(args, program):
    """The zip's own program and module, in a clean prefix: a written archive lists."""
    archive = os.path.join(program.session.files, "small.rar")
    write_archive(args, archive, ["file:one.txt=first", "file:two.txt=second"])
    program.load("T:\\small.rar")
    rows = program.wait_rows(2)
    check(rows == probe_rows(args, archive), f"rows {rows}")
    program.session.screenshot(shot(args, "download-loaded.png"))


def unpack_download(args, app):
    """Unpacks the zip into `app` (the program's folder); what a user gets is checked on the way."""
    zips = sorted(glob.glob(os.path.join(args.zip_dir, "Tamblo-*-win32.zip")))
    if not zips:
        raise Skip(f"no Tamblo-*-win32.zip in {args.zip_dir}")
    with zipfile.ZipFile(zips[-1]) as download:
        names = download.namelist()
        top = names[0].split("/")[0]
        for needed in ("Tamblo.exe", "unrar.dll", "README.txt"):
            check(f"{top}/{needed}" in names, f"the zip has no {needed}: {names}")
        check(any(name.startswith(f"{top}/licences/") and not name.endswith("/") for name in names),
              f"the zip has no licence notices: {names}")
        download.extractall(args.work)
    shutil.rmtree(app)
    os.rename(os.path.join(args.work, top), app)
    shutil.copy(os.path.join(args.app, "tamblo-window-driver.exe"), app)


def opened_from_outside(args, session):
    """An archive given as the argument loads at start; one dropped on the window replaces it."""
    first = os.path.join(session.files, "first.rar")
    write_archive(args, first, ["file:one.txt=first"])
    second = os.path.join(session.files, "second.rar")
    write_archive(args, second, ["file:two.txt=second", "file:three.txt=third"])
    program = Program(session, "T:\\first.rar")
    rows = program.wait_rows(1)
    check(rows == probe_rows(args, first), f"rows of the argument's archive: {rows}")
    program.step("drop", CAPTION, "T:\\second.rar")
    rows = program.wait_rows(2)
    check(rows == probe_rows(args, second), f"rows of the dropped archive: {rows}")
    session.screenshot(shot(args, "dropped.png"))
    program.close()


def planted_module(args, program):
    """With no module beside the program, one in its working directory is never loaded."""
    with open(os.path.join(program.session.files, "notes.rar"), "w") as out:
        out.write("just some text\n")
    program.load("T:\\notes.rar")
    texts = program.message(shot(args, "no-module.png"))
    check("unrar.dll is missing" in texts, f"the message: {texts}")
    check(not os.path.exists(os.path.join(program.session.files, "planted-module-ran")),
          "the unrar.dll planted in the working directory was loaded")


CASES = {
    "executable": executable,
    "main-and-about": main_and_about,
    "choosers": choosers,
    "download": download,
    "opened-from-outside": opened_from_outside,
    "high-dpi": high_dpi,
    "planted-module": planted_module,
    "load-and-extract": load_and_extract,
    "failed-load": failed_load,
    "password": password,
    "progress-cancel": progress_cancel,
    "questions": questions,
}


def run(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--app", required=True, help="folder with Tamblo.exe, unrar.dll and the driver")
    parser.add_argument("--host-bin", required=True, help="the build machine's tamblo-rarwriter and tamblo-probe")
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--template", required=True, help="the booted Wine prefix to link")
    parser.add_argument("--planted", required=True, help="a DLL named unrar.dll that must never be loaded")
    parser.add_argument("--zip-dir", required=True, help="where make windows leaves Tamblo-VERSION-win32.zip")
    args = parser.parse_args(argv)
    args.artifacts = os.path.join(args.artifacts, args.case)
    for tool in ("tamblo-rarwriter", "tamblo-probe"):
        if not os.access(os.path.join(args.host_bin, tool), os.X_OK):
            raise Skip(f"no {tool} in {args.host_bin} (build the Linux tree first)")
    needs_module = args.case not in ("executable", "main-and-about", "choosers", "planted-module")
    if needs_module and not os.path.exists(os.path.join(args.app, "unrar.dll")):
        raise Skip(f"no unrar.dll in {args.app}")
    shutil.rmtree(args.work, ignore_errors=True)
    shutil.rmtree(args.artifacts, ignore_errors=True)
    files = os.path.join(args.work, "files")
    os.makedirs(files)
    app = os.path.join(args.work, "app")
    os.makedirs(app)
    for name in ("Tamblo.exe", "unrar.dll", "tamblo-window-driver.exe"):
        if os.path.exists(os.path.join(args.app, name)) and not (args.case == "planted-module" and name == "unrar.dll"):
            shutil.copy(os.path.join(args.app, name), app)
    if args.case in ("planted-module", "load-and-extract"):
        shutil.copy(args.planted, os.path.join(files, "unrar.dll"))
    if args.case == "download":
        try:
            unpack_download(args, app)
        except Failed as failure:
            print(f"FAILED: {failure}")
            sys.exit(1)
    with WineSession(args.work, args.template, app, files) as session:
        try:
            if args.case == "executable":
                executable(args, session)
            elif args.case == "opened-from-outside":
                opened_from_outside(args, session)
            elif args.case == "high-dpi":
                high_dpi(args, session)
            else:
                program = Program(session)
                CASES[args.case](args, program)
                program.close()
        except Failed as failure:
            session.screenshot(os.path.join(args.artifacts, "failure.png"))
            print(f"FAILED: {failure}")
            sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main(run, sys.argv[1:])
