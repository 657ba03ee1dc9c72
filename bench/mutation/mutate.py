#!/usr/bin/env python3
"""Plants one-operator faults in the sources and runs the tests against each.

A fault that some test catches (a test fails) is killed; one that passes every
test survived, and is either an equivalent change or a gap in the tests. The
faults are the small slips of real code: a comparison flipped or made
inclusive, a logical operator swapped, a boolean constant negated, a `+ 1` or
`- 1` dropped, a negation dropped.

The checkout is copied into a folder of its own (the copy's build is kept
there between runs), so the working tree is never touched, even when a run is
stopped midway. Not a test and not part of CI: run it by hand, e.g.

    bench/mutation/mutate.py --sample 100 --seed 1
    bench/mutation/mutate.py --sample 30 --folders diff,json

The sample is drawn with the seed from every place of the chosen folders
where a fault can be planted, and goes on until `--sample` faults have built
(those that do not compile are counted apart). The report lists every
survivor with its place, so that it can be looked at.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

# The folders of src/ outside the host layer (base, process, files, console)
# and the programs' wiring (apps).
DEFAULT_FOLDERS = [
    "codec", "codepage", "records", "chara", "stagefile", "worldmapfile", "stageinfo",
    "palette", "worldmap", "json", "inspect", "diff", "commands",
]
# Generated data, not logic.
SKIPPED_FILES = {"src/codepage/code_page_932_table.cpp"}

# Each fault: a pattern over the source with comments and strings blanked,
# and what its match becomes. Binary operators are matched with the spaces
# that the formatting puts around them, so that template brackets and
# include lines are left alone.
FAULTS = [
    ("flip ==", re.compile(r" == "), " != "),
    ("flip !=", re.compile(r" != "), " == "),
    ("< to <=", re.compile(r" < "), " <= "),
    ("<= to <", re.compile(r" <= "), " < "),
    ("> to >=", re.compile(r" > "), " >= "),
    (">= to >", re.compile(r" >= "), " > "),
    ("&& to ||", re.compile(r" && "), " || "),
    ("|| to &&", re.compile(r" \|\| "), " && "),
    ("true to false", re.compile(r"\btrue\b"), "false"),
    ("false to true", re.compile(r"\bfalse\b"), "true"),
    ("drop + 1", re.compile(r" \+ 1\b(?!\.)"), ""),
    ("drop - 1", re.compile(r" - 1\b(?!\.)"), ""),
    ("drop !", re.compile(r"(?<=[(\s])!(?=[A-Za-z_(*])"), ""),
]


@dataclass
class Site:
    path: str  # relative to the checkout
    offset: int
    length: int
    replacement: str
    fault: str
    line: int


def blanked(text):
    """The text with comments, string and character literals replaced by
    spaces (line ends kept), so that faults are planted in code only."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j == -1 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j == -1 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_end = text.find("(", i + 2)
            delimiter = text[i + 2:open_end]
            j = text.find(")" + delimiter + '"', open_end)
            j = n if j == -1 else j + len(delimiter) + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1  # a digit separator, 1'000
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            for k in range(i, min(j + 1, n)):
                out[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out)


def sites_of(root, folders):
    sites = []
    for folder in folders:
        for path in sorted((root / "src" / folder).rglob("*")):
            relative = path.relative_to(root).as_posix()
            if path.suffix not in (".cpp", ".hpp", ".inc") or relative in SKIPPED_FILES:
                continue
            text = path.read_text(encoding="utf-8")
            code = blanked(text)
            for name, pattern, replacement in FAULTS:
                for match in pattern.finditer(code):
                    line_start = code.rfind("\n", 0, match.start()) + 1
                    if code[line_start:].lstrip().startswith("#"):
                        continue  # preprocessor lines
                    sites.append(Site(relative, match.start(), match.end() - match.start(), replacement, name,
                                      code.count("\n", 0, match.start()) + 1))
    return sites


def run(command, cwd, timeout):
    try:
        return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return None


def copy_checkout(source, tree):
    """The checkout's files as git lists them (committed or not), copied over
    an earlier copy so that its build stays current."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=source, check=True,
                            stdout=subprocess.PIPE).stdout.decode().split("\0")
    for relative in filter(None, listed):
        origin = source / relative
        if not origin.is_file():
            continue
        target = tree / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_bytes() != origin.read_bytes():
            # A fresh time, not the origin's: a file that a stopped run left
            # with its fault planted, and whose objects were built from that,
            # must come back newer than them to be built again.
            shutil.copyfile(origin, target)
            shutil.copymode(origin, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sample", type=int, default=100, help="faults that build to try (default 100)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--folders", default=",".join(DEFAULT_FOLDERS), help="folders of src/, comma-separated")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--work", default=None, help="folder of the copy (default build/mutation)")
    parser.add_argument("--list", action="store_true", help="only count the places by folder and fault")
    arguments = parser.parse_args()

    source = Path(__file__).resolve().parents[2]
    folders = [folder for folder in arguments.folders.split(",") if folder]
    sites = sites_of(source, folders)
    if arguments.list:
        counts = {}
        for site in sites:
            key = (site.path.split("/")[1], site.fault)
            counts[key] = counts.get(key, 0) + 1
        for (folder, fault), count in sorted(counts.items()):
            print(f"{folder:14} {fault:14} {count}")
        print(f"{len(sites)} places")
        return 0

    work = Path(arguments.work) if arguments.work else source / "build" / "mutation"
    tree = work / "tree"
    build = work / "build"
    tree.mkdir(parents=True, exist_ok=True)
    copy_checkout(source, tree)
    if not (build / "build.ninja").exists():
        # No debug information and light optimisation: most of a fault's
        # time is its rebuild.
        subprocess.run(["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_CXX_FLAGS_RELEASE=-O1", "-DSTAGEGEN_WARNINGS_AS_ERRORS=OFF"], check=True,
                       stdout=subprocess.DEVNULL)
    print("Building the unchanged copy and running its tests ...", flush=True)
    if run(["ninja", "-C", str(build), f"-j{arguments.jobs}"], tree, None) != 0:
        print("the unchanged copy does not build", file=sys.stderr)
        return 1
    test = ["ctest", "--test-dir", str(build), f"-j{arguments.jobs}", "--timeout", "300", "--stop-on-failure"]
    started = time.monotonic()
    if run(test, tree, None) != 0:
        print("the unchanged copy fails its tests", file=sys.stderr)
        return 1
    test_seconds = time.monotonic() - started

    random.Random(arguments.seed).shuffle(sites)
    results = {"killed": [], "survived": [], "not built": []}
    for site in sites:
        if len(results["killed"]) + len(results["survived"]) >= arguments.sample:
            break
        path = tree / site.path
        original = path.read_text(encoding="utf-8")
        planted = original[:site.offset] + site.replacement + original[site.offset + site.length:]
        path.write_text(planted, encoding="utf-8")
        try:
            built = run(["ninja", "-C", str(build), f"-j{arguments.jobs}"], tree, 1800) == 0
            outcome = "not built" if not built else \
                "survived" if run(test, tree, max(600, 20 * test_seconds)) == 0 else "killed"
        finally:
            path.write_text(original, encoding="utf-8")
        results[outcome].append(site)
        print(f"{outcome:9}  {site.path}:{site.line}  {site.fault}", flush=True)

    tried = len(results["killed"]) + len(results["survived"])
    print()
    print(f"seed {arguments.seed}, folders {','.join(folders)}: {tried} faults built, "
          f"{len(results['not built'])} did not")
    by_folder = {}
    for outcome in ("killed", "survived"):
        for site in results[outcome]:
            folder = site.path.split("/")[1]
            by_folder.setdefault(folder, {"killed": 0, "survived": 0})[outcome] += 1
    for folder, counts in sorted(by_folder.items()):
        print(f"  {folder:14} {counts['killed']:4} killed {counts['survived']:4} survived")
    if tried:
        print(f"killed {len(results['killed'])} of {tried} ({100.0 * len(results['killed']) / tried:.1f}%)")
    if results["survived"]:
        print("survivors:")
        for site in results["survived"]:
            line = (tree / site.path).read_text(encoding="utf-8").split("\n")[site.line - 1].strip()
            print(f"  {site.path}:{site.line}  {site.fault}:  {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
