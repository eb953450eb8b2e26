"""The accessibility round trip while Extract All runs, as a screen reader meets it.

Run through bench/a11y-during-extract.sh (the end-to-end tests' private X
server and session bus). The program loads a 3 GiB archive (one stored
entry of zeros, written by tamblo-rarwriter as a sparse file) through its
file chooser and extracts it into a fresh folder. Measured per run:
  bar found   from Return in the folder chooser until the progress bar is
              reached on the bus (polled every 5 ms);
  round trip  50 calls asking for the bar's place on the screen (a method
              call every time: no cache of the bus library answers it),
              5 to 25 ms apart, during the extraction:
              median, 90th percentile and the slowest, in ms;
  extraction  from Return until the progress window went away.
Then the next run extracts into a fresh folder again.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))

import pyatspi  # noqa: E402
from e2e_support import ListTable, Program, click, find, keys, progress_bar, pump, type_text, wait_for  # noqa: E402

CAPTION = "Tamblo Demo"
CALLS = 50


def choose(program, title, path):
    program.window(title)
    time.sleep(0.2)
    keys("ctrl+l")
    time.sleep(0.3)
    type_text(path)
    time.sleep(0.2)
    keys("Return")
    return time.monotonic()


def one_run(program, frame, dest):
    click(find(frame, "push button", "Extract All"))
    pressed = choose(program, "RAR Output Folder", dest)
    found = None
    while found is None and time.monotonic() - pressed < 60:
        pump()
        try:
            found = progress_bar(program)
        except Exception:
            found = None
        if found is None:
            time.sleep(0.005)
    bar_found = time.monotonic() - pressed
    window, bar = found
    times = []
    component = bar.queryComponent()
    for _ in range(CALLS):
        # Spread out, as calls come from a screen reader following events:
        # back-to-back calls would be answered in one burst of the loop.
        time.sleep(random.uniform(0.005, 0.025))
        start = time.monotonic()
        component.getExtents(pyatspi.DESKTOP_COORDS)
        times.append((time.monotonic() - start) * 1000)
    still_running = window.getState().contains(pyatspi.STATE_SHOWING)
    program.window_gone("Extracting", timeout=300)
    extraction = time.monotonic() - pressed
    return bar_found, times, still_running, extraction


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--artifacts")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size", default="3G", help="of the archive's one entry")
    parser.add_argument("--fixtures")
    parser.add_argument("--no-fixtures")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    work = os.environ.get("TAMBLO_E2E_WORK") or "/tmp"
    archive = os.path.join(work, "big.rar")
    subprocess.run([os.path.join(args.bin, "tamblo-rarwriter"), archive, f"big:huge.bin={args.size}"], check=True)
    program = Program(os.path.join(args.bin, "tamblo"), cwd=work)
    try:
        frame = program.window(CAPTION)
        click(find(frame, "push button", "Load RAR"))
        choose(program, "Open", archive)
        wait_for(lambda: ListTable(frame).row_count() == 1, "the archive's row")
        medians = []
        for run in range(args.runs):
            dest = os.path.join(work, f"out{run}")
            os.mkdir(dest)
            bar_found, times, running, extraction = one_run(program, frame, dest)
            times.sort()
            median = statistics.median(times)
            medians.append(median)
            print(f"run {run + 1}: bar found {bar_found * 1000:.0f} ms after Return; round trip over {CALLS} calls: "
                  f"median {median:.2f} ms, 90% {times[int(CALLS * 0.9)]:.2f} ms, slowest {times[-1]:.2f} ms"
                  f"{'' if running else ' (the extraction ended during the calls)'}; extraction {extraction:.1f} s")
            subprocess.run(["rm", "-rf", dest], check=True)
        print(f"median of the runs' medians: {statistics.median(medians):.2f} ms")
        keys("Escape")
        program.wait_exit()
    finally:
        program.kill()


if __name__ == "__main__":
    main()
