"""The installed program opens the archive it is given, as a file manager
starts it: run by run-e2e.sh (private X server and accessibility bus).

    installed_window.py --program PATH --probe PATH --archive PATH

The rows expected are the installed probe's listing, last entry first.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import Failure, ListTable, Program, check_equal, click, find, wait_for  # noqa: E402
from test_load_extract import CAPTION  # noqa: E402


def expected_rows(probe, archive):
    listing = subprocess.run([probe, "list", archive], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in listing.splitlines():
        unpacked, packed, name = line.split("\t", 2)
        rows.append([name, packed, unpacked])
    return list(reversed(rows))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--archive", required=True)
    # run-e2e.sh adds the fixtures folder, which this test does not need.
    args, _ = parser.parse_known_args()
    expected = expected_rows(args.probe, args.archive)
    program = Program(args.program, args=[args.archive])
    try:
        frame = program.window(CAPTION)
        table = ListTable(frame)
        wait_for(lambda: table.row_count() == len(expected), f"{len(expected)} rows")
        check_equal([table.row(i) for i in range(len(expected))], expected, "the rows")
        click(wait_for(lambda: find(frame, "push button", "Close"), "the close box"))
        check_equal(program.wait_exit(), 0, "exit status after the close box")
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        program.kill()
    print("PASS")


if __name__ == "__main__":
    main()
