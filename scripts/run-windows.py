#!/usr/bin/env python3
"""Starts the Windows download (Tamblo-VERSION-win32.zip) under Wine.

    run-windows.py BUILD_WIN32_DIR

The zip is unpacked into BUILD_WIN32_DIR/run and started in a prefix of
that build tree's own (never the user's ~/.wine), whose drives are only c:
(the prefix's), d: (the unpacked program) and h: (the home folder, where
archives to open are); the DOS device names reach no port. Bounded by
TAMBLO_RUN_TIMEOUT seconds (an hour unless set); the prefix's wineserver
is stopped afterwards.
"""
import glob
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "win32"))
from wine_session import base_environment, isolated, make_template, restrict_devices  # noqa: E402


def main(build):
    zips = sorted(glob.glob(os.path.join(build, "Tamblo-*-win32.zip")))
    if not zips:
        sys.exit(f"no Tamblo-*-win32.zip in {build}: run make windows first")
    run = os.path.join(build, "run")
    shutil.rmtree(run, ignore_errors=True)
    with zipfile.ZipFile(zips[-1]) as archive:
        archive.extractall(run)
    (folder,) = [os.path.join(run, name) for name in os.listdir(run)]
    prefix = os.path.join(build, "wine-run", "prefix")
    make_template(prefix)
    restrict_devices(prefix, {"d": folder, "h": os.path.expanduser("~")})
    env = base_environment(prefix)
    timeout = os.environ.get("TAMBLO_RUN_TIMEOUT", "3600")
    print(f"Tamblo under Wine (prefix {prefix}); archives are on drive H: (your home folder)")
    try:
        status = subprocess.run(["timeout", timeout, *isolated(["wine", "d:\\Tamblo.exe"])], env=env, cwd=folder).returncode
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=30)
    sys.exit(status)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-win32"))
