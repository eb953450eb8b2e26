#!/usr/bin/env python3
"""Extraction over what is already there, and very deep trees, beside bsdtar.

Run by hand after a release build:
    bench/harden_bsdtar.py [--build build] [--runs 5] [--work /tmp/tamblo-harden]

Needs bsdtar (libarchive-tools) and GNU time (Debian package "time").

Cases (writer-made archives, RAR5 but for the deep ones):
- re-extract: 100,000 files of 16 bytes in 1,000 folders, extracted again
  and again into the folder that already holds them (each tool over its own
  tree, first made by one untimed run);
- one name: 200,000 entries that all write the same name, into a fresh folder;
- deep: 40 files alternating between two trees 30,000 folders deep, into a
  fresh folder; and the same 40 files two folders deep, for the memory a
  shallow archive needs.
Wall and CPU time are medians, peak RSS the largest of the runs.
"""
import argparse
import resource
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from compare_bsdtar import run, summarise  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


def raise_argument_limit():
    # The item lists below are longer than the default 2 MiB of arguments;
    # the kernel allows a quarter of the stack limit.
    resource.setrlimit(resource.RLIMIT_STACK, (256 << 20, resource.RLIM_INFINITY))


def write(writer, path, items, fmt="--rar5"):
    if not path.exists():
        subprocess.run([writer, fmt, str(path)] + items, check=True, preexec_fn=raise_argument_limit)
    return path


def make_archives(writer, work):
    work.mkdir(parents=True, exist_ok=True)
    files = work / "files100k.rar"
    if not files.exists():
        subprocess.run([writer, "--rar5", "--generate", "100000", "--folders", "1000", "--file-size", "16",
                        str(files)], check=True)
    one_name = write(writer, work / "one-name-200k.rar", [f"file:same.txt=v{i}" for i in range(200000)])
    deep_a, deep_b = "/".join(["a"] * 30000), "/".join(["b"] * 30000)
    deep = write(writer, work / "deep-30000.rar",  # RAR4: the libarchive of the extract path takes longer names there
                 [f"file:{deep_a if i % 2 == 0 else deep_b}/f{i}=data {i}" for i in range(40)], "--rar4")
    shallow = write(writer, work / "shallow-40.rar",
                    [f"file:{'a/a' if i % 2 == 0 else 'b/b'}/f{i}=data {i}" for i in range(40)], "--rar4")
    return files, one_name, deep, shallow


def remove(path):
    subprocess.run(["rm", "-rf", str(path)], check=True)  # GNU rm copes with any depth


def commands(probe, archive, before=None):
    cmds = {
        "tamblo": lambda d: [probe, "extract", str(archive), str(d)],
        "bsdtar": lambda d: ["bsdtar", "-xf", str(archive), "-C", str(d)],
    }
    if before:
        cmds["before"] = lambda d: [before, "extract", str(archive), str(d)]
    return cmds


def measure(label, cmds, runs, out, fresh):
    results = {tool: [] for tool in cmds}
    for tool, argv_for in cmds.items():
        dest = out / tool
        remove(dest)
        dest.mkdir(parents=True)
        if not fresh:
            run(argv_for(dest))  # the tree to extract over
    for _ in range(runs):
        for tool, argv_for in cmds.items():
            dest = out / tool
            if fresh:
                remove(dest)
                dest.mkdir(parents=True)
            wall, cpu, rss, code, err = run(argv_for(dest))
            if code != 0:
                print(f"  {label}: {tool} exit {code}: {err.strip()[:200]}", file=sys.stderr)
            results[tool].append((wall, cpu, rss) if code == 0 else None)
    for tool in cmds:
        remove(out / tool)
    return results


def row(label, results):
    t, b = summarise(results["tamblo"]), summarise(results["bsdtar"])
    def cell(v):
        return f"{v[0]:7.2f} s {v[1]:7.2f} s {v[2]/1024:7.1f} MiB" if v else "  failed"
    ratio = f"{t[0]/b[0]:5.2f} {t[1]/max(b[1], 1e-6):5.2f}" if t and b else "-"
    walls = " ".join(f"{s[0]:.2f}" if s else "x" for s in results["tamblo"])
    line = f"| {label} | {cell(t)} | {cell(b)} | {ratio} | {walls} |"
    if "before" in results:
        line += f" before: {cell(summarise(results['before']))} |"
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default="/tmp/tamblo-harden")
    parser.add_argument("--only", default="", help="comma-separated: reextract,onename,deep,shallow")
    parser.add_argument("--before", default="", help="an earlier build folder, run in turn with the other two")
    args = parser.parse_args()
    bindir = Path(args.build) / "bin"
    probe, writer = str(bindir / "tamblo-probe"), str(bindir / "tamblo-rarwriter")
    before = str(Path(args.before) / "bin" / "tamblo-probe") if args.before else None
    work = Path(args.work)
    files, one_name, deep, shallow = make_archives(writer, work)
    cases = [("reextract", "re-extract 100,000 x 16 B", files, False),
             ("onename", "200,000 x one name", one_name, True),
             ("deep", "40 files, two trees 30,000 deep", deep, True),
             ("shallow", "40 files, two folders deep", shallow, True)]
    only = set(filter(None, args.only.split(",")))
    print("| case | tamblo wall / cpu / peak RSS | bsdtar wall / cpu / peak RSS | ratio wall cpu | tamblo walls |")
    print("|---|---|---|---|---|")
    for key, label, archive, fresh in cases:
        if only and key not in only:
            continue
        print(row(label, measure(label, commands(probe, archive, before), args.runs, work / "out", fresh)), flush=True)


if __name__ == "__main__":
    main()
