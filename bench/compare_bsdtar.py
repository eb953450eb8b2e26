#!/usr/bin/env python3
"""Side-by-side: tamblo-probe against bsdtar on the same archives.

Run by hand after a release build:
    bench/compare_bsdtar.py [--build build] [--runs 5] [--work /tmp/tamblo-bench]

Needs bsdtar (libarchive-tools) and GNU time (Debian package "time").

For each archive, listing and extraction alternate between the two tools
(fresh destination every time; with --sync the file systems are synced
before each extraction). Wall time, CPU time (user+system) and peak
resident memory are taken from the child's own rusage (os.wait4); the table
shows medians and the ratio tamblo/bsdtar (below 1 means tamblo is ahead).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
COMPRESSED_FIXTURES = [
    "test_read_format_rar_binary_data.rar",
    "test_read_format_rar_filter.rar",
    "test_read_format_rar5_multiple_files.rar",
    "test_read_format_rar5_solid.rar",
    "test_read_format_rar5_arm.rar",
    "test_read_format_rar_compress_best.rar",
]


GNU_TIME = "/usr/bin/time"  # Debian package "time"


def run(argv, cwd=None):
    # A child forked from this interpreter inherits its resident set until
    # exec, and the kernel counts that in the child's peak; GNU time is a
    # small process, so its child's peak is the tool's own.
    rss_file = Path("/tmp/tamblo-bench-rss")
    start = time.perf_counter()
    proc = subprocess.Popen([GNU_TIME, "-f", "%M", "-o", str(rss_file)] + argv,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    try:
        rss = int(rss_file.read_text().split()[-1])
    except (OSError, ValueError, IndexError):
        rss = 0
    return wall, usage.ru_utime + usage.ru_stime, rss, code, err


def make_archives(writer, work):
    work.mkdir(parents=True, exist_ok=True)
    made = {}
    for fmt in ("rar5", "rar4"):
        path = work / f"files100k-{fmt}.rar"
        if not path.exists():
            subprocess.run([writer, f"--{fmt}", "--generate", "100000", "--folders", "1000",
                            "--file-size", "40", str(path)], check=True)
        made[f"100,000 x 40 B ({fmt.upper()})"] = path
    big = work / "one-1gib.rar"
    if not big.exists():
        subprocess.run([writer, "--rar5", str(big), "big:one.bin=1G"], check=True)
    made["one 1 GiB entry of zeros (RAR5)"] = big
    # Random data: nothing to leave as a hole, every byte written and hashed.
    noise = work / "random-1g.bin"
    if not noise.exists():
        with open("/dev/urandom", "rb") as src, open(noise, "wb") as dst:
            for _ in range(1024):
                dst.write(src.read(1 << 20))
    for fmt, flags, label in (("rar5", ["--rar5"], "RAR5, CRC32"), ("rar5-blake2", ["--rar5", "--blake2"], "RAR5, BLAKE2sp"),
                              ("rar4", ["--rar4"], "RAR4, CRC32")):
        path = work / f"one-random-1gib-{fmt}.rar"
        if not path.exists():
            subprocess.run([writer] + flags + [str(path), f"file:one.bin=@{noise}"], check=True)
        made[f"one 1 GiB entry of random data ({label})"] = path
    fixtures = fixture_dir()
    for name in COMPRESSED_FIXTURES:
        if fixtures and (fixtures / name).exists():
            made[name] = fixtures / name
        else:
            print(f"left out: {name} not found in {fixtures or 'any fixture folder'}", file=sys.stderr)
    return made


def fixture_dir():
    """The real archives' folder, found as the tests find it, or None."""
    lookup = subprocess.run([ROOT / "tests" / "support" / "fixture-dir.sh", "rar"], capture_output=True, text=True)
    if lookup.returncode != 0:
        print(lookup.stderr.strip(), file=sys.stderr)
        return None
    return Path(lookup.stdout.strip())


def measure(label, commands, runs, fresh_dir=None, sync=False):
    results = {tool: [] for tool in commands}
    for _ in range(runs):
        for tool, argv_for in commands.items():
            dest = None
            if fresh_dir:
                dest = fresh_dir / tool
                shutil.rmtree(dest, ignore_errors=True)
                dest.mkdir(parents=True)
            # Dirty pages of the run before must not be written back during
            # this one (costly where other jobs write a lot: off by default).
            if sync:
                os.sync()
            wall, cpu, rss, code, err = run(argv_for(dest))
            if code != 0:
                results[tool].append(None)
                print(f"  {label}: {tool} exit {code}: {err.strip()[:200]}", file=sys.stderr)
            else:
                results[tool].append((wall, cpu, rss))
            if dest:
                shutil.rmtree(dest, ignore_errors=True)
    return results


def summarise(samples):
    ok = [s for s in samples if s]
    if not ok:
        return None
    return (statistics.median(s[0] for s in ok), statistics.median(s[1] for s in ok), max(s[2] for s in ok))


def row(label, op, results):
    t = summarise(results["tamblo"])
    b = summarise(results["bsdtar"])
    def cell(v):
        return f"{v[0]*1000:9.1f} ms {v[1]*1000:9.1f} ms {v[2]/1024:7.1f} MiB" if v else "   failed"
    ratio = f"{t[0]/b[0]:5.2f} {t[1]/max(b[1],1e-6):5.2f} {t[2]/max(b[2],1):5.2f}" if t and b else "  -"
    return f"| {label} | {op} | {cell(t)} | {cell(b)} | {ratio} |"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default="/tmp/tamblo-bench")
    parser.add_argument("--only", default="", help="run only the archives whose label contains this")
    parser.add_argument("--sync", action="store_true", help="sync the file systems before each extraction")
    args = parser.parse_args()
    bindir = Path(args.build) / "bin"
    probe, writer = str(bindir / "tamblo-probe"), str(bindir / "tamblo-rarwriter")
    work = Path(args.work)
    archives = make_archives(writer, work)

    print("| archive | op | tamblo wall / cpu / peak RSS | bsdtar wall / cpu / peak RSS | ratio wall cpu rss |")
    print("|---|---|---|---|---|")
    for label, path in archives.items():
        if args.only and args.only not in label:
            continue
        listing = measure(label, {
            "tamblo": lambda d: [probe, "list", str(path)],
            "bsdtar": lambda d: ["bsdtar", "-tf", str(path)],
        }, args.runs)
        print(row(label, "list", listing), flush=True)
        extraction = measure(label, {
            "tamblo": lambda d: [probe, "extract", str(path), str(d)],
            "bsdtar": lambda d: ["bsdtar", "-xf", str(path), "-C", str(d)],
        }, args.runs, fresh_dir=work / "out", sync=args.sync)
        print(row(label, "extract", extraction), flush=True)


if __name__ == "__main__":
    main()
