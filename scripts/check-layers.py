#!/usr/bin/env python3
"""Counts includes inside unrar/ that run from a lower layer to a higher one.

The module's layers, from the ground up (an include may run down or sideways,
never up):

    include/ < os/ < stream/ < crypto/, verify/ < headers/ < decode/ < extract/ < unrar/'s root

Each quoted include is resolved the way the compiler finds it (the including
file's folder, then unrar/, the source root, unrar/include/ and unrar/crypto/,
the module's include folders); includes of files outside unrar/ are not ours to
judge here. Prints every upward include and their count; fails when there is
any that ALLOWED does not list.

Usage: check-layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

RANK = {"include": 0, "os": 1, "stream": 2, "crypto": 3, "verify": 3, "headers": 4, "decode": 5, "extract": 6}
ROOT_RANK = 7  # ArchiveSession, Exports and the rest of unrar/'s root

# Upward includes accepted for now, as "including/file.h -> included/file.h",
# each with why it is left. Empty: none is.
ALLOWED = {}

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer_of(unrar, path):
    parts = os.path.relpath(path, unrar).split(os.sep)
    if len(parts) > 1 and parts[0] in RANK:
        return parts[0], RANK[parts[0]]
    return "root", ROOT_RANK


def resolve(unrar, root, folder, name):
    for base in (folder, unrar, root, os.path.join(unrar, "include"), os.path.join(unrar, "crypto")):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    unrar = os.path.join(root, "unrar")
    upward, unexpected = 0, 0
    for folder, _, files in sorted(os.walk(unrar)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    target = match and resolve(unrar, root, folder, match.group(1))
                    if not target or not target.startswith(unrar + os.sep):
                        continue
                    (low, low_rank), (high, high_rank) = layer_of(unrar, path), layer_of(unrar, target)
                    if high_rank <= low_rank:
                        continue
                    upward += 1
                    pair = f"{os.path.relpath(path, unrar)} -> {os.path.relpath(target, unrar)}"
                    allowed = pair in ALLOWED
                    unexpected += not allowed
                    print(f"unrar/{os.path.relpath(path, unrar)}:{number}: {low} includes {high} "
                          f"({match.group(1)}){' [allowed]' if allowed else ''}")
    print(f"check-layers: {upward} upward include(s) in unrar/, {unexpected} not allowed")
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
