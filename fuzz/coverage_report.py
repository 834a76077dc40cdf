#!/usr/bin/env python3
"""Coverage of the fuzz targets' inputs, from the coverage build.

Replays every fuzz program of BUILD/bin over its seeds in fuzz/seeds/NAME/
(and the NAME/ folders of each extra corpus root given, such as a campaign
folder build/fuzz/campaign), merges the profiles and writes into OUT:
files.txt (line and function coverage per source file), unreached-files.txt
(the sources that no target runs), readers.txt (each reader of fuzz/readers.txt
marked reached or not) and the merged profile. Exits 1 when a replay failed or
a reader was not reached, 2 on a usage error.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The folders whose sources are product code: what the fuzz targets stand for.
PRODUCT_ROOTS = ("platform", "outside", "common", "psui", "pclui", "pcldlg", "pclrender", "tools")
LLVM_PROFDATA = "llvm-profdata-14"
LLVM_COV = "llvm-cov-14"
LLVM_CXXFILT = "llvm-cxxfilt-14"


def Programs(build):
    bin_dir = os.path.join(build, "bin")
    names = sorted(n for n in os.listdir(bin_dir) if n.startswith("fuzz_"))
    return [(n[len("fuzz_"):], os.path.join(bin_dir, n)) for n in names]


def CorpusDirs(source, name, roots):
    dirs = []
    seeds = os.path.join(source, "fuzz", "seeds", name)
    if os.path.isdir(seeds):
        dirs.append(seeds)
    for root in roots:
        if os.path.basename(os.path.normpath(root)) == name:
            dirs.append(root)
        elif os.path.isdir(os.path.join(root, name)):
            dirs.append(os.path.join(root, name))
    return dirs


def Replay(name, program, dirs, build, raw_dir, log_dir):
    """Runs the program once over each input of `dirs`; answers (ok, inputs)."""
    inputs = sum(len(files) for d in dirs for _, _, files in os.walk(d))
    scratch = tempfile.mkdtemp(prefix="fuzzcov-" + name + "-")
    env = dict(os.environ)
    env["TVR_DRIVER_DIR"] = os.path.join(build, "driver")
    env["LLVM_PROFILE_FILE"] = os.path.join(raw_dir, name + "-%p-%m.profraw")
    # The empty first folder takes whatever libFuzzer would add, so the seed
    # folders are only read.
    command = [program, "-runs=0", "-max_len=65536", "-rss_limit_mb=4096", scratch] + dirs
    with open(os.path.join(log_dir, name + ".log"), "wb") as log:
        rc = subprocess.call(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    shutil.rmtree(scratch, ignore_errors=True)
    return rc == 0, inputs


def Objects(build):
    objects = [p for _, p in Programs(build)]
    for folder in ("driver", "lib"):
        path = os.path.join(build, folder)
        if os.path.isdir(path):
            objects += sorted(os.path.join(path, n) for n in os.listdir(path) if n.endswith(".so"))
    return objects


def CovArgs(objects, profile, source):
    args = ["-instr-profile", profile, objects[0]]
    for o in objects[1:]:
        args += ["-object", o]
    # Only our own product sources count.
    args += ["-ignore-filename-regex", "^/usr/|/build/|/tests/|/fuzz/|/bench/"]
    return args


def Relative(path, source):
    path = os.path.abspath(path)
    prefix = os.path.abspath(source) + os.sep
    return path[len(prefix):] if path.startswith(prefix) else path


def Demangle(names):
    if not names:
        return []
    out = subprocess.run([LLVM_CXXFILT], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[: len(names)]


def ShortName(demangled):
    """The bare function name of a demangled symbol: no namespaces, class,
    template arguments or parameters."""
    text = demangled.replace("(anonymous namespace)::", "")
    depth, end = 0, len(text)
    for i, c in enumerate(text):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            end = i
            break
    text = text[:end]
    text = re.sub(r"<[^<>]*>", "", text)
    while "<" in text:
        text = re.sub(r"<[^<>]*>", "", text)
    text = text.split(" ")[-1]
    return text.split("::")[-1]


def FunctionCounts(export, source):
    """{(file, short name): (executions, ambiguous)} over every function of the
    export. A profile keeps one count per symbol, so a symbol that two files
    define (an export of two DLLs) has no count of its own: it is ambiguous."""
    raw, where, counts = [], [], []
    for data in export["data"]:
        for f in data.get("functions", []):
            raw.append(f["name"])
            where.append(Relative(f["filenames"][0], source) if f.get("filenames") else "")
            counts.append(f.get("count", 0))
    files_of = {}
    for name, path in zip(raw, where):
        files_of.setdefault(name, set()).add(path)
    # Internal names carry their file: "file.cpp:_ZL..." or "file.cpp:Name".
    bare = [n.split(":", 1)[1] if ":" in n and not n.startswith("_Z") else n for n in raw]
    result = {}
    for name, demangled, path, count in zip(raw, Demangle(bare), where, counts):
        key = (path, ShortName(demangled))
        runs, ambiguous = result.get(key, (0, False))
        result[key] = (runs + count, ambiguous or len(files_of[name]) > 1)
    return result


def ReadReaders(path):
    readers = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                sys.exit(f"{path}:{number}: want FILE FUNCTION NOTE")
            readers.append(tuple(parts))
    return readers


def ProductSources(source):
    out = subprocess.run(["git", "-C", source, "ls-files", "*.cpp"], capture_output=True, text=True)
    files = out.stdout.split() if out.returncode == 0 else []
    if not files:
        for root in PRODUCT_ROOTS:
            for dirpath, _, names in os.walk(os.path.join(source, root)):
                files += [Relative(os.path.join(dirpath, n), source) for n in names if n.endswith(".cpp")]
    # The resource compiler is a build tool and never meets outside bytes.
    return sorted(f for f in files if f.split("/")[0] in PRODUCT_ROOTS and not f.startswith("resources/"))


def Main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--build", required=True, help="the coverage build folder")
    parser.add_argument("--out", required=True, help="the report folder (emptied first)")
    parser.add_argument("corpus", nargs="*", help="extra corpus roots with a NAME/ folder per target")
    a = parser.parse_args()
    for root in a.corpus:
        if not os.path.isdir(root):
            print(f"fuzz-coverage: {root!r} is not a folder", file=sys.stderr)
            return 2
    shutil.rmtree(a.out, ignore_errors=True)
    raw_dir, log_dir = os.path.join(a.out, "profraw"), os.path.join(a.out, "logs")
    os.makedirs(raw_dir)
    os.makedirs(log_dir)

    failed = []
    print(f"{'target':<22} {'inputs':>7}  replay")
    for name, program in Programs(a.build):
        ok, inputs = Replay(name, program, CorpusDirs(a.source, name, a.corpus), a.build, raw_dir, log_dir)
        print(f"fuzz_{name:<17} {inputs:>7}  {'ok' if ok else 'FAILED: see ' + os.path.join(log_dir, name + '.log')}")
        if not ok:
            failed.append(name)

    profile = os.path.join(a.out, "merged.profdata")
    raws = sorted(os.path.join(raw_dir, n) for n in os.listdir(raw_dir))
    if not raws:
        print("fuzz-coverage: no target wrote a profile (is this the coverage build?)", file=sys.stderr)
        return 1
    subprocess.run([LLVM_PROFDATA, "merge", "-sparse", "-o", profile] + raws, check=True)
    args = CovArgs(Objects(a.build), profile, a.source)
    with open(os.path.join(a.out, "files.txt"), "w") as out:
        subprocess.run([LLVM_COV, "report"] + args, stdout=out, check=True)
    export = json.loads(subprocess.run([LLVM_COV, "export", "-skip-expansions"] + args,
                                       capture_output=True, text=True, check=True).stdout)

    # Sources reached: any line run.
    reached_files = set()
    totals = export["data"][0]["totals"]
    for data in export["data"]:
        for f in data["files"]:
            if f["summary"]["lines"]["covered"] > 0:
                reached_files.add(Relative(f["filename"], a.source))
    unreached = [f for f in ProductSources(a.source) if f not in reached_files]
    with open(os.path.join(a.out, "unreached-files.txt"), "w") as out:
        out.write("".join(f + "\n" for f in unreached))

    counts = FunctionCounts(export, a.source)
    readers = ReadReaders(os.path.join(a.source, "fuzz", "readers.txt"))
    missing = []
    lines = []
    for path, function, note in readers:
        runs, ambiguous = counts.get((path, function), (None, False))
        if runs is None:
            mark = "UNKNOWN"  # not in the coverage build under this name
        elif ambiguous:
            mark = "AMBIGUOUS"  # another file defines the same symbol
        elif runs == 0:
            mark = "UNREACHED"
        else:
            mark = "reached"
        if mark != "reached":
            missing.append((path, function))
        lines.append(f"{mark:<10} {path} {function}  {note}")
    with open(os.path.join(a.out, "readers.txt"), "w") as out:
        out.write("".join(line + "\n" for line in lines))

    print()
    print(f"lines {totals['lines']['covered']}/{totals['lines']['count']} ({totals['lines']['percent']:.1f}%), "
          f"functions {totals['functions']['covered']}/{totals['functions']['count']} "
          f"({totals['functions']['percent']:.1f}%); per file: {os.path.join(a.out, 'files.txt')}")
    print(f"{len(unreached)} source files reached by no target ({os.path.join(a.out, 'unreached-files.txt')}):")
    for f in unreached:
        print(f"  {f}")
    print(f"readers of outside bytes: {len(readers) - len(missing)} of {len(readers)} reached "
          f"({os.path.join(a.out, 'readers.txt')})")
    for line in lines:
        if not line.startswith("reached"):
            print(f"  {line}")
    if failed:
        print(f"replay failed: {' '.join(failed)}")
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(Main())
