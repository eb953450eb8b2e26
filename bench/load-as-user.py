"""Load RAR timed as a user sees it: the real program, its real file chooser.

Run through bench/load-as-user.sh, which gives it a private X server and a
private session bus. For each archive and accessibility setting the program
is started afresh; the driver clicks "Load RAR" with the pointer, types the
archive's path into GTK's chooser (ctrl+L, the path, Return), and reads the
program's own timestamps (TAMBLO_BENCH_TRACE): when the chooser answered and
when the window next drew itself after the rows went in. The driver's clock
and the program's are the same monotonic clock.

Settings:
  on        the accessibility bridge on (as on any desktop session), no
            assistive tool listening;
  listener  the same with a client registered for the events a screen reader
            follows (children, states, properties, focus);
  off       the bridge off (NO_AT_BRIDGE=1).

Per run: Return -> drawn (from the moment xdotool is started to press it), the
chooser's answer -> drawn, the program's peak RSS (VmHWM) and CPU time
spent in the two seconds after the frame, and whatever the program printed
on stderr up to its exit (Escape closes the dialog, as a user would).
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

CAPTION = "Tamblo Demo"
OPEN_TITLE = "Open"
TICKS = os.sysconf("SC_CLK_TCK")

LOCATE = r"""
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import GLib
import pyatspi
pid = int(sys.argv[1])
deadline = time.monotonic() + 20
while time.monotonic() < deadline:
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            stack = [app]
            while stack:
                node = stack.pop()
                if node.getRoleName() == "push button" and node.name == "Load RAR":
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(box.x + box.width // 2, box.y + box.height // 2)
                    sys.exit(0)
                if node.getRoleName() in ("table", "tree table"):
                    continue
                stack.extend(node.getChildAtIndex(j) for j in range(node.childCount))
        except Exception:
            pass
    time.sleep(0.1)
sys.exit(1)
"""

LISTENER = r"""
import pyatspi
def heard(event):
    heard.count += 1
heard.count = 0
pyatspi.Registry.registerEventListener(
    heard, "object:children-changed", "object:state-changed", "object:property-change",
    "object:active-descendant-changed", "object:selection-changed", "focus:")
print("listening", flush=True)
pyatspi.Registry.start()
"""


def now_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *args], check=check, capture_output=True, text=True)


def wait_for(predicate, what, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.005)
    raise RuntimeError(f"timed out waiting for {what}")


def window_ids(title):
    out = xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False).stdout
    return [line for line in out.split() if line]


def read_trace(path):
    events = []
    try:
        with open(path) as trace:
            for line in trace:
                parts = line.split()
                if len(parts) == 5:
                    events.append((parts[0], *map(int, parts[1:])))
    except FileNotFoundError:
        pass
    return events


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Session:
    """One start of the program, up to its exit."""

    def __init__(self, args, setting, tag):
        self.trace = os.path.join(args.work, f"trace-{tag}")
        self.stderr_path = os.path.join(args.work, f"stderr-{tag}")
        if os.path.exists(self.trace):
            os.unlink(self.trace)
        env = dict(os.environ, TAMBLO_BENCH_TRACE=self.trace)
        if setting == "off":
            env["NO_AT_BRIDGE"] = "1"
        self.stderr = open(self.stderr_path, "w")
        wrap = os.environ.get("TAMBLO_BENCH_WRAP", "").split()
        self.process = subprocess.Popen([*wrap, os.path.join(args.bin, "tamblo")], cwd=args.work, env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        wait_for(lambda: window_ids(CAPTION), "the main window")
        time.sleep(0.5)  # first frame, and the bridge's registration

    def quit(self):
        """Escape closes the dialog; returns what the program printed on stderr."""
        xdotool("key", "Escape")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.stderr.close()
        with open(self.stderr_path) as printed:
            return printed.read()


def locate_load_button(args):
    session = Session(args, "on", "locate")
    try:
        out = subprocess.run(["/usr/bin/python3", "-c", LOCATE, str(session.process.pid)], check=True,
                             capture_output=True, text=True).stdout.split()
        return int(out[0]), int(out[1])
    finally:
        session.quit()


def one_run(args, setting, archive, rows, position, tag):
    session = Session(args, setting, tag)
    try:
        xdotool("mousemove", str(position[0]), str(position[1]), "click", "1")
        wait_for(lambda: window_ids(OPEN_TITLE), "the file chooser")
        time.sleep(0.4)
        xdotool("key", "ctrl+l")
        time.sleep(0.3)
        xdotool("type", "--delay", "2", "--", archive)
        time.sleep(0.3)
        # From just before xdotool starts: its own start-up counts against us.
        returned = now_ns()
        xdotool("key", "Return")

        def drawn():
            return next((e for e in read_trace(session.trace) if e[0] == "rows-drawn" and e[2] == rows), None)

        frame = wait_for(drawn, f"{rows} rows drawn", timeout=120)
        events = read_trace(session.trace)
        answered = next(e for e in events if e[0] == "chooser-answered")
        phases = {}
        resident = {"answered": answered[3], "drawn": frame[3]}
        for name in ("rows-will-change", "rows-changed", "view-attached"):
            event = next((e for e in events if e[0] == name and e[1] > answered[1]), frame)
            phases[name] = event[1]
            resident[name] = event[3]
        cpu_at_frame = cpu_seconds(session.process.pid)
        time.sleep(2.0)
        cpu_after = cpu_seconds(session.process.pid) - cpu_at_frame
        peak = peak_rss_kib(session.process.pid)
    except Exception:
        session.process.kill()
        raise
    printed = session.quit()
    return {
        "return_to_drawn": (frame[1] - returned) / 1e6,
        "answer_to_drawn": (frame[1] - answered[1]) / 1e6,
        "cpu_answer_to_drawn": (frame[4] - answered[4]) / 1e6,
        # The program's own phases: listing the archive until the first row
        # changes, the rows going in, the view taking them, the frame.
        "phases": [(phases["rows-will-change"] - answered[1]) / 1e6,
                   (phases["rows-changed"] - phases["rows-will-change"]) / 1e6,
                   (phases["view-attached"] - phases["rows-changed"]) / 1e6,
                   (frame[1] - phases["view-attached"]) / 1e6],
        "peak_mib": peak / 1024,
        "resident_mib": [resident[k] / 1024 for k in ("answered", "rows-will-change", "rows-changed", "view-attached",
                                                      "drawn")],
        "cpu_after": cpu_after,
        "stderr": printed,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", default=os.environ.get("TAMBLO_E2E_WORK"), help="scratch folder (the session runner's)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="10000,100000,1000000", help="files per archive (plus 100 folders)")
    parser.add_argument("--settings", default="on,listener,off")
    parser.add_argument("--position", help="X,Y of the Load RAR button (found through the accessibility bus if not given)")
    # The session runner offers every script the real archives; this driver makes its own.
    parser.add_argument("--fixtures")
    parser.add_argument("--no-fixtures")
    args = parser.parse_args()
    if not args.work:
        parser.error("--work is needed outside tests/e2e/run-e2e.sh")

    archives = []
    for n in (int(s) for s in args.sizes.split(",")):
        path = os.path.join(args.work, f"entries-{n}.rar")
        subprocess.run([os.path.join(args.bin, "tamblo-rarwriter"), "--generate", str(n), "--folders", "100",
                        "--file-size", "16", path], check=True, stdout=subprocess.DEVNULL)
        archives.append((path, n + 100))

    position = tuple(map(int, args.position.split(","))) if args.position else locate_load_button(args)
    print(f"# Load RAR button at {position}", flush=True)
    results = []
    for setting in args.settings.split(","):
        listener = None
        if setting == "listener":
            listener = subprocess.Popen(["/usr/bin/python3", "-c", LISTENER], stdout=subprocess.PIPE, text=True)
            listener.stdout.readline()
        try:
            for archive, rows in archives:
                runs = []
                for i in range(args.runs):
                    run = one_run(args, setting, archive, rows, position, f"{setting}-{rows}-{i}")
                    runs.append(run)
                    printed = run["stderr"].strip().replace("\n", " | ")
                    print(f"{setting}\t{rows}\trun {i + 1}\tReturn->drawn {run['return_to_drawn']:8.1f} ms"
                          f"\tanswer->drawn {run['answer_to_drawn']:8.1f} ms (cpu {run['cpu_answer_to_drawn']:.0f} ms)"
                          f" (listing {run['phases'][0]:.0f}, rows {run['phases'][1]:.0f}, view {run['phases'][2]:.0f},"
                          f" frame {run['phases'][3]:.0f})\tpeak {run['peak_mib']:6.1f} MiB"
                          f" (resident at answer, listed, rows in, view, drawn: "
                          f"{', '.join(f'{m:.0f}' for m in run['resident_mib'])})"
                          f"\tcpu after {run['cpu_after']:.2f} s\tstderr: {printed[:200] or '-'}", flush=True)
                results.append((setting, rows, runs))
        finally:
            if listener:
                listener.kill()
                listener.wait()

    print("\n| accessibility | entries | Return -> drawn (median, range) | processor time, answer -> drawn (median) "
          "| peak RSS | CPU in 2 s after | stderr on exit |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for setting, rows, runs in results:
        times = [r["return_to_drawn"] for r in runs]
        peaks = max(r["peak_mib"] for r in runs)
        cpu = max(r["cpu_after"] for r in runs)
        quiet = "none" if all(not r["stderr"].strip() for r in runs) else "printed"
        cpu_load = statistics.median(r["cpu_answer_to_drawn"] for r in runs)
        print(f"| {setting} | {rows:,} | {statistics.median(times):.0f} ms ({min(times):.0f}-{max(times):.0f}) "
              f"| {cpu_load:.0f} ms "
              f"| {peaks:.0f} MiB | {cpu:.2f} s | {quiet} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
