#!/usr/bin/env python3
"""Runs clang-tidy with the checks of .clang-tidy over the sources of a build
tree's compile database, in parallel. Any finding fails the run.

    tools/tidy.py [BUILD_DIR] [FILE...]   (default build/test, every source)

clang-tidy spends seconds on every file, most of them in the headers each
file includes, so a result is kept: a file found clean is remembered under a
key made of everything its result depends on -- clang-tidy's version, every
.clang-tidy of the tree, the arguments given to it, the file's compile
command, and the file's preprocessed text with its comments (so NOLINT
comments count, and so does every header it includes, the system's too).
The next run takes the preprocessor's few hundred milliseconds for that file
instead of clang-tidy's seconds, and reruns clang-tidy only where any of
that changed. Paths inside the tree are written relative to its root in the
key, so another checkout of the same code finds the same results. Findings
are never kept: a file with findings is checked again every time.

DEWLANE_TIDY_JOBS sets the number of parallel runs (default: the cores).
DEWLANE_TIDY_CACHE sets the folder of kept results (default
$XDG_CACHE_HOME/dewlane/tidy or ~/.cache/dewlane/tidy); "off" checks every
file afresh. Results not used for 30 days are dropped. Without clang-tidy
the check is skipped with a message.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The database holds GCC's flags: clang is told to ignore the ones it does not
# know and its own compiler warnings (the build reports those); only the
# checks' findings count.
TIDY_ARGS = ["--quiet", "--extra-arg=-Wno-unknown-warning-option", "--extra-arg=-Wno-everything"]
KEEP_DAYS = 30


def cache_dir():
    setting = os.environ.get("DEWLANE_TIDY_CACHE", "")
    if setting == "off":
        return None
    if setting:
        return Path(setting)
    base = os.environ.get("XDG_CACHE_HOME") or str(Path.home() / ".cache")
    return Path(base) / "dewlane" / "tidy"


def command_args(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_args(args):
    """The compile command turned into one that preprocesses to stdout."""
    out = []
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        out.append(a)
    return ["clang++", "-E", "-CC", "-w", "-Wno-unknown-warning-option"] + out


def relative(data: bytes) -> bytes:
    return data.replace(str(ROOT).encode(), b".")


def common_key(build):
    h = hashlib.sha256()
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True)
    h.update(version.stdout)
    h.update(" ".join(TIDY_ARGS).encode())
    listed = subprocess.run(["git", "ls-files", "-z", "--", "*.clang-tidy", ".clang-tidy"],
                            cwd=ROOT, capture_output=True).stdout.split(b"\0")
    configs = {c.decode() for c in listed if c} | {".clang-tidy"}
    for name in sorted(configs):
        path = ROOT / name
        if path.is_file():
            h.update(name.encode())
            h.update(path.read_bytes())
    return h.hexdigest()


def file_key(common, entry):
    """The key of a file's result, or None when it cannot be preprocessed."""
    args = command_args(entry)
    pre = subprocess.run(preprocess_args(args), cwd=entry["directory"], capture_output=True)
    if pre.returncode != 0:
        return None
    h = hashlib.sha256(common.encode())
    h.update(relative(" ".join(args[1:]).encode()))
    h.update(relative(entry["file"].encode()))
    h.update(relative(pre.stdout))
    return h.hexdigest()


def check(build, common, cache, entry):
    """Returns (file, findings or None, kept result used)."""
    name = entry["file"]
    key = file_key(common, entry) if cache else None
    mark = cache / key[:2] / key if key else None
    if mark and mark.exists():
        os.utime(mark)
        return name, None, True
    run = subprocess.run(["clang-tidy", "-p", str(build)] + TIDY_ARGS + [name],
                         capture_output=True, text=True)
    text = (run.stdout + run.stderr).strip()
    if run.returncode != 0:
        return name, text or f"clang-tidy exited with {run.returncode}", False
    if mark:
        mark.parent.mkdir(parents=True, exist_ok=True)
        mark.write_text(os.path.relpath(name, ROOT) + "\n")
    return name, None, False


def prune(cache):
    limit = time.time() - KEEP_DAYS * 86400
    for mark in cache.glob("*/*"):
        try:
            if mark.stat().st_mtime < limit:
                mark.unlink()
        except OSError:
            pass


def main(argv):
    build = Path(argv[1] if len(argv) > 1 else "build/test")
    if not build.is_absolute():
        build = Path.cwd() / build
    if shutil.which("clang-tidy") is None:
        print("[tidy] clang-tidy is not installed: the lint check is skipped")
        return 0
    database = build / "compile_commands.json"
    if not database.exists():
        print(f"[tidy] no compile database in {build} (configure the build first)",
              file=sys.stderr)
        return 1
    entries = {}
    for entry in json.loads(database.read_text()):
        name = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        # Every source of the database that is part of this tree, once.
        if name.startswith(str(ROOT) + "/") and name not in entries:
            entries[name] = dict(entry, file=name)
    if len(argv) > 2:
        wanted = [os.path.realpath(f) for f in argv[2:]]
        missing = [f for f in wanted if f not in entries]
        for f in missing:
            print(f"[tidy] {os.path.relpath(f, ROOT)} is not in {database}", file=sys.stderr)
        if missing:
            return 1
        entries = {f: entries[f] for f in wanted}
    jobs = int(os.environ.get("DEWLANE_TIDY_JOBS", "0") or 0) or os.cpu_count() or 1
    cache = cache_dir()
    if cache and shutil.which("clang++") is None:
        print("[tidy] clang++ is not installed: every file is checked afresh")
        cache = None
    common = common_key(build)
    print(f"[tidy] clang-tidy on {len(entries)} files, {jobs} at a time"
          + (f", kept results in {cache}" if cache else ""))
    started = time.time()
    findings = {}
    kept = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, found, used in pool.map(lambda e: check(build, common, cache, e),
                                          entries.values()):
            kept += used
            if found:
                findings[name] = found
    if cache:
        prune(cache)
    took = time.time() - started
    print(f"[tidy] {len(entries) - kept} files checked, {kept} clean by a kept result, "
          f"{took:.0f} s")
    sys.stdout.flush()
    if findings:
        seen = set()
        for name in sorted(findings):
            for line in findings[name].splitlines():
                if "warnings generated" in line or line in seen:
                    continue
                seen.add(line)
                print(line, file=sys.stderr)
        print(f"[tidy] findings above in {len(findings)} files "
              f"(run tools/tidy.sh {os.path.relpath(build, ROOT)} FILE to check one file)",
              file=sys.stderr)
        return 1
    print("[tidy] clean")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main(sys.argv))
