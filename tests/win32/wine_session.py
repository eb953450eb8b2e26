"""A private Wine prefix and X server for one test of the Windows program.

Under Wine, drive letters and the DOS device names (COM1, LPT1, ...) reach
the machine's own files and devices. Each test therefore gets its own
prefix whose dosdevices hold only c: (the prefix's own drive_c), d: (the
program's folder) and t: (the test's files); the serial and parallel ports
are mapped to nothing in the registry, so the reserved names COM1-COM9 and
LPT1-LPT9 name no device (a port Wine finds on the machine goes to COM10
and up, names Windows paths never treat as devices). The prefix is made
once per build tree (wineboot is slow) with profile folders of its own
(not links to the home folder) and no shell item for the Unix root, and is
linked per test; every Wine
command runs under a timeout and the test's wineserver is stopped at the end.
"""
import fcntl
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

WINE_TIMEOUT = 120
# No ports for the reserved names; windows framed by Wine itself, as there is
# no window manager on the test's X server to draw their captions.
PREFIX_REG = ("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n" + "".join(
    f'"{name}{n}"=""\r\n' for name in ("COM", "LPT") for n in range(1, 10)) +
    '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
    # The shell's own way onto the whole Unix file system, a "/" on its desktop.
    '\r\n[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\Namespace\\'
    '{9D20AAE8-0625-44B0-9CA7-71889C2254D9}]\r\n')


GRAB_SCREEN = """import sys
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
Gdk.init([])
root = Gdk.get_default_root_window()
Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height()).savev(sys.argv[1], "png", [], [])
"""


class Skip(Exception):
    """The test cannot run here (exit status 77)."""


# As root, each Wine command runs in a mount namespace of its own where the
# machine's serial and parallel devices are /dev/null, whatever Wine links.
ISOLATE = ["unshare", "--mount", "--", "sh", "-c",
           'for d in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/lp* /dev/parport*; do '
           '[ -e "$d" ] && mount --bind /dev/null "$d"; done; exec "$@"', "sh"]


def isolated(command):
    if os.geteuid() == 0 and subprocess.run(["unshare", "--mount", "true"], stderr=subprocess.DEVNULL).returncode == 0:
        return ISOLATE + command
    return command


def base_environment(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win32")
    return env


def restrict_devices(prefix, drives):
    devices = os.path.join(prefix, "dosdevices")
    shutil.rmtree(devices, ignore_errors=True)
    os.makedirs(devices)
    os.symlink("../drive_c", os.path.join(devices, "c:"))
    for letter, target in drives.items():
        os.symlink(target, os.path.join(devices, f"{letter}:"))


def own_profile_folders(prefix):
    """The user's Desktop, Documents, ... become folders of the prefix's own
    (wineboot links them to the home folder)."""
    for profile in glob.glob(os.path.join(prefix, "drive_c", "users", "*")):
        for entry in os.listdir(profile):
            path = os.path.join(profile, entry)
            if os.path.islink(path):
                os.unlink(path)
                os.mkdir(path)


def make_template(template):
    """The booted prefix every test links to; made once, under a lock."""
    os.makedirs(os.path.dirname(template), exist_ok=True)
    with open(template + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(template, ".ready")):
            return
        shutil.rmtree(template, ignore_errors=True)
        env = base_environment(template)
        subprocess.run(isolated(["wineboot", "-i"]), env=env, timeout=WINE_TIMEOUT, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(template, "drive_c", "prefix.reg"), "w", newline="") as out:
            out.write(PREFIX_REG)
        subprocess.run(isolated(["wine", "regedit", "/S", "c:\\prefix.reg"]), env=env, timeout=WINE_TIMEOUT, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, timeout=WINE_TIMEOUT)
        restrict_devices(template, {})
        own_profile_folders(template)
        open(os.path.join(template, ".ready"), "w").close()


class WineSession:
    """One test's prefix, X server and programs. Use as a context manager."""

    def __init__(self, work, template, app_dir, files_dir):
        if not shutil.which("wine") or not shutil.which("Xvfb"):
            raise Skip("wine or Xvfb is not installed")
        self.work = work
        self.prefix = os.path.join(work, "prefix")
        self.files = files_dir
        make_template(template)
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(self.prefix)
        # drive_c is only read from here on; the registry files are the prefix's own.
        subprocess.run(["cp", "-al", os.path.join(template, "drive_c"), self.prefix], check=True)
        for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
            shutil.copy(os.path.join(template, name), self.prefix)
        restrict_devices(self.prefix, {"d": app_dir, "t": files_dir})
        self.env = base_environment(self.prefix)
        # A server left by an earlier run on a prefix that had this inode would be joined.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, stderr=subprocess.DEVNULL)
        self.xvfb = None
        self.programs = []

    def __enter__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise Skip("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display
        return self

    def __exit__(self, *exc):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
                program.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)
        return False

    def start(self, windows_path, *args):
        """Starts a Windows program in the background (stopped at the end at the latest)."""
        program = subprocess.Popen(["timeout", str(WINE_TIMEOUT), *isolated(["wine", windows_path, *args])], env=self.env,
                                   cwd=self.files, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append(program)
        return program

    def run(self, windows_path, *args, timeout=60):
        """Runs a Windows program to its end; (exit status, its output)."""
        # Files, not pipes: Wine's helper processes inherit the program's
        # output and outlive it, so a pipe would never reach its end.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(["timeout", str(timeout), *isolated(["wine", windows_path, *args])], env=self.env,
                                  cwd=self.files, stdout=out, stderr=err)
            out.seek(0)
            err.seek(0)
            return done.returncode, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        time.sleep(0.5)  # the last repaint
        # GDK through Debian's own Python (the test packages' GObject bindings), not an image tool of its own.
        subprocess.run(["/usr/bin/python3", "-c", GRAB_SCREEN, path], env=self.env, timeout=30, check=True)
        print(f"screenshot: {path}")


def main(test, argv):
    """Runs `test(args)`; exit 0 passed, 1 failed, 77 skipped."""
    try:
        test(argv)
    except Skip as reason:
        print(f"skipped: {reason}")
        sys.exit(77)
    sys.exit(0)
