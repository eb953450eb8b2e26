"""The Windows installer's round trip under Wine, in a private prefix.

A silent install (/S) for the current user puts the files, the Start menu
shortcut and the keys in place (the .rar association, the Apps & Features
entry) and nothing machine-wide; the program started by the association's
own command with an archive shows the archive's rows; the silent uninstall
(the entry's QuietUninstallString) leaves the prefix's files and registry
as they were. Then, for all users, an install into a folder of its own
(/D=) and a second install over it without /D: the second lands in the
first one's folder, leaves .r00 to the program the user chose for it, and
its uninstall again leaves the prefix as it was.

    test_installer.py --installer EXE --app DIR --host-bin DIR --work DIR --template DIR --artifacts DIR

Exit status 77: skipped (no installer, no Wine, no host tools).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_window import CAPTION, DRIVER, Failed, check, probe_rows, write_archive  # noqa: E402
from wine_session import Skip, WineSession, main  # noqa: E402

PROGID = "Tamblo.Archive"
USER, MACHINE = "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"
UNINSTALL = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tamblo"
INSTALLED_FILES = ["Tamblo.exe", "unrar.dll", "uninstall.exe", "README.txt", "LICENSE.txt"]
# Wine's own bookkeeping, which changes whatever runs: not the installer's.
VOLATILE_KEYS = re.compile(r"\\Software\\Wine\\|\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                           r"|\\Software\\Microsoft\\Windows( NT)?\\CurrentVersion\\(Perflib|ProfileList|Fonts)", re.I)
TEMP_FOLDERS = re.compile(r"^(users/[^/]+/(AppData/Local/)?Temp|windows/temp)(/|$)", re.I)
# Every Windows profile has it; Wine makes it at the first write into it.
SYSTEM_KEYS = {"HKEY_CURRENT_USER\\Software\\Classes"}
# The program's own settings (the folders it opened last), which it writes
# when used: the user's, like a document, left where they are by an uninstall.
SETTINGS_KEYS = re.compile(r"^HKEY_CURRENT_USER\\Software\\Tamblo(\\|$)", re.I)


def read_export(path):
    """A .reg export as {key: {value name: data}}, continued lines joined."""
    with open(path, "rb") as raw:
        text = raw.read().decode("utf-16")
    keys, key, pending = {}, None, ""
    for line in text.splitlines():
        if pending:
            line = pending + line.strip()
            pending = ""
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            keys.setdefault(key, {})
        elif key is not None and "=" in line and not line.startswith(";"):
            name, _, data = line.partition("=")
            keys[key][name] = data
    return keys


def registry(session, tag):
    """The user's and the machine's keys, as reg.exe exports them."""
    result = {}
    for hive, name in (("HKEY_CURRENT_USER", "user"), ("HKEY_LOCAL_MACHINE\\Software", "machine")):
        export = os.path.join(session.files, f"{tag}-{name}.reg")
        status, _, err = session.run("reg", "export", hive, f"T:\\{tag}-{name}.reg", "/y")
        check(status == 0, f"reg export {hive}: {err.strip()}")
        result.update(read_export(export))
        os.unlink(export)
    return {key: values for key, values in result.items()
            if not VOLATILE_KEYS.search(key) and key not in SYSTEM_KEYS and not SETTINGS_KEYS.match(key)}


def files(session):
    """Every path of the prefix's drive_c (temporary folders aside), with a file's size and time."""
    root = os.path.join(session.prefix, "drive_c")
    found = {}
    for folder, dirs, names in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if relative != "." and TEMP_FOLDERS.match(relative):
            dirs[:] = []
            continue
        for name in dirs:
            found[os.path.normpath(os.path.join(relative, name))] = "folder"
        for name in names:
            path = os.path.join(folder, name)
            facts = os.lstat(path)
            found[os.path.normpath(os.path.join(relative, name))] = (facts.st_size, facts.st_mtime_ns)
    return found


def snapshot(session, tag):
    settle(session)
    return files(session), registry(session, tag)


def settle(session):
    """Waits until every Wine process of the prefix has ended (the uninstaller
    goes on in a copy of itself after the one started returns)."""
    subprocess.run(["wineserver", "-w"], env=session.env, timeout=120)


def differences(before, after):
    before_files, before_keys = before
    after_files, after_keys = after
    lines = []
    for path in sorted(set(before_files) | set(after_files)):
        if before_files.get(path) != after_files.get(path):
            lines.append(f"file {path}: {before_files.get(path)} -> {after_files.get(path)}")
    for key in sorted(set(before_keys) | set(after_keys)):
        if before_keys.get(key) != after_keys.get(key):
            lines.append(f"key {key}: {before_keys.get(key)} -> {after_keys.get(key)}")
    return lines


def added_keys(before, after):
    return {key: values for key, values in after[1].items() if before[1].get(key) != values}


def reg_string(data):
    check(data.startswith('"') and data.endswith('"'), f"not a string value: {data}")
    return data[1:-1].replace('\\"', '"').replace("\\\\", "\\")


def unix_path(session, windows_path):
    """A C: path of the prefix as a path on this machine (case as written by the installer)."""
    check(windows_path[:3].upper() == "C:\\", f"not on C: {windows_path}")
    return os.path.join(session.prefix, "drive_c", *windows_path[3:].split("\\"))


def command_line(text):
    """A shell command's program and arguments, each quoted or bare."""
    return [quoted or bare for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', text)]


def install(session, *options):
    status, out, err = session.run("D:\\" + INSTALLER_NAME, "/S", *options, timeout=120)
    check(status == 0, f"the installer {' '.join(options)} ended with {status}: {err.strip()}")
    settle(session)


def uninstall(session, keys, hive):
    quiet = command_line(reg_string(keys[hive + UNINSTALL]['"QuietUninstallString"']))
    check(quiet[-1] == "/S", f"QuietUninstallString {quiet}")
    status, _, err = session.run(*quiet, timeout=120)
    check(status == 0, f"the uninstaller ended with {status}: {err.strip()}")
    settle(session)


def check_installed(args, session, before, after, hive):
    """The files, the shortcut and the keys of an install whose keys are in
    this hive, and none in the other; the folder it went to and the open command."""
    keys = added_keys(before, after)
    other = MACHINE if hive == USER else USER
    check(not any(key.upper().startswith(other) for key in keys),
          f"an install for {hive} changed {other}: {[key for key in keys if key.upper().startswith(other)]}")
    check(hive + UNINSTALL in keys, f"no Apps & Features entry; keys added: {sorted(keys)}")
    entry = keys[hive + UNINSTALL]
    folder = reg_string(entry['"InstallLocation"'])
    mode = " /AllUsers" if hive == MACHINE else ""
    for name, expected in (("DisplayName", "Tamblo"), ("DisplayVersion", args.version),
                           ("Publisher", "The Tamblo developers"),
                           ("DisplayIcon", f"{folder}\\Tamblo.exe,0"),
                           ("UninstallString", f'"{folder}\\uninstall.exe"{mode}'),
                           ("QuietUninstallString", f'"{folder}\\uninstall.exe"{mode} /S')):
        value = entry.get(f'"{name}"', '""')
        check(reg_string(value) == expected, f"{name}: {value}, expected {expected}")
    size = int(entry['"EstimatedSize"'].split(":")[1], 16)
    check(1000 < size < 20000, f"EstimatedSize {size} KB")

    for name in INSTALLED_FILES:
        check(os.path.isfile(unix_path(session, f"{folder}\\{name}")), f"{name} is not in {folder}")
    check(os.listdir(unix_path(session, f"{folder}\\licences")), "no licence notices installed")
    shortcuts = [path for path in after[0] if path.endswith("Start Menu/Programs/Tamblo.lnk")]
    owner = "users/" if hive == USER else "ProgramData/"
    check(len(shortcuts) == 1 and shortcuts[0].startswith(owner), f"the Start menu shortcut: {shortcuts}")

    classes = hive + "\\Software\\Classes"
    rar = keys.get(f"{classes}\\.rar", {})
    check(reg_string(rar.get("@", '""')) == PROGID, f"the default of .rar: {rar}")
    for extension in (".rar", ".r00"):
        progids = keys.get(f"{classes}\\{extension}\\OpenWithProgids", {})
        check(f'"{PROGID}"' in progids, f"{extension}'s OpenWithProgids: {progids}")
    command = reg_string(keys[f"{classes}\\{PROGID}\\shell\\open\\command"]["@"])
    check(command == f'"{folder}\\Tamblo.exe" "%1"', f"the open command: {command}")
    return folder, command


def open_through_association(args, session, command):
    archive = os.path.join(session.files, "small.rar")
    write_archive(args, archive, ["file:one.txt=first", "file:two.txt=second"])
    program, *arguments = [part.replace("%1", "T:\\small.rar") for part in command_line(command)]
    process = session.start(program, *arguments)
    status, _, err = session.run(DRIVER, "wait", CAPTION, "30000")
    check(status == 0, f"no window of the program the association started: {err.strip()}")
    expected = probe_rows(args, archive)
    deadline = time.monotonic() + 60
    rows = []
    while time.monotonic() < deadline:
        status, out, _ = session.run(DRIVER, "rows", CAPTION, "1001")
        rows = [line.split("\t") for line in out.splitlines()] if status == 0 else []
        if rows == expected:
            break
        time.sleep(0.3)
    check(rows == expected, f"rows {rows}, expected {expected}")
    session.screenshot(os.path.join(args.artifacts, "opened-through-association.png"))
    session.run(DRIVER, "close", CAPTION)
    check(process.wait(timeout=30) == 0, "the program's exit status")


def round_trip(args, session):
    # Wine runs every program with an administrator's full token, where the
    # installer's default is all users: the current user's install is asked for.
    before = snapshot(session, "before")
    install(session, "/CurrentUser")
    after = snapshot(session, "installed")
    folder, command = check_installed(args, session, before, after, USER)
    check(re.fullmatch(r"C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Tamblo", folder, re.I),
          f"the per-user install went to {folder}")
    open_through_association(args, session, command)
    uninstall(session, after[1], USER)
    left = differences(before, snapshot(session, "removed"))
    check(not left, "the uninstall left the prefix changed:\n  " + "\n  ".join(left))

    # For all users, in a folder of its own, then again over it without /D;
    # .r00 opens with another program the user chose, which it keeps.
    status, _, err = session.run("reg", "add", f"{USER}\\Software\\Classes\\.r00", "/ve", "/d", "Other.Volume", "/f")
    check(status == 0, f"reg add: {err.strip()}")
    before = snapshot(session, "before-again")
    install(session, "/D=C:\\Apps\\Tamblo")
    install(session)
    after = snapshot(session, "installed-twice")
    folder, _ = check_installed(args, session, before, after, MACHINE)
    r00 = after[1].get(f"{MACHINE}\\Software\\Classes\\.r00", {})
    check("@" not in r00, f"the install took .r00 from the program the user chose: {r00}")
    check(folder.lower() == "c:\\apps\\tamblo", f"the second install went to {folder}, not the first one's folder")
    check(not [path for path in after[0] if path.lower().endswith("program files/tamblo")],
          "the second install made another folder")
    uninstall(session, after[1], MACHINE)
    left = differences(before, snapshot(session, "removed-again"))
    check(not left, "the uninstall after two installs left the prefix changed:\n  " + "\n  ".join(left))


INSTALLER_NAME = "setup.exe"


def run(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--app", required=True, help="folder with tamblo-window-driver.exe")
    parser.add_argument("--host-bin", required=True, help="the build machine's tamblo-rarwriter and tamblo-probe")
    parser.add_argument("--work", required=True)
    parser.add_argument("--template", required=True, help="the booted Wine prefix to link")
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args(argv)
    args.artifacts = os.path.join(args.artifacts, "installer")
    if not os.path.isfile(args.installer):
        raise Skip(f"no installer {args.installer} (makensis missing at build time?)")
    for tool in ("tamblo-rarwriter", "tamblo-probe"):
        if not os.access(os.path.join(args.host_bin, tool), os.X_OK):
            raise Skip(f"no {tool} in {args.host_bin} (build the Linux tree first)")
    shutil.rmtree(args.work, ignore_errors=True)
    files_dir = os.path.join(args.work, "files")
    app = os.path.join(args.work, "app")
    os.makedirs(files_dir)
    os.makedirs(app)
    shutil.copy(args.installer, os.path.join(app, INSTALLER_NAME))
    shutil.copy(os.path.join(args.app, "tamblo-window-driver.exe"), app)
    with WineSession(args.work, args.template, app, files_dir) as session:
        try:
            round_trip(args, session)
        except Failed as failure:
            session.screenshot(os.path.join(args.artifacts, "failure.png"))
            print(f"FAILED: {failure}")
            sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main(run, sys.argv[1:])
