#!/usr/bin/env python3
"""Prints the include graph of the features layer's folders and checks it.

    tools/check_feature_floors.py              fails when the largest strongly
                                               connected set of folders is over 3
    tools/check_feature_floors.py --warn-only  prints the same, never fails

The features layer is the modules of CMakeLists.txt between zorvik_session_core
and zorvik_startup, lowest first (its floors); a folder is one FOLDERS entry of
one of them. An edge A -> B is an #include "B/..." in a file of src/A (tests
are not counted: they may include anything). Printed: the floors, the includes
that point from a floor to a higher one (the build refuses them; a count here
means a file the build does not compile), the folder pairs that include each
other, and the largest strongly connected set of folders.
"""
import argparse
import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floors():
    """[(module, [folder, ...], [excluded, ...])] of the features layer, lowest first."""
    text = (ROOT / "CMakeLists.txt").read_text()
    calls = re.findall(r"^zorvik_module\((\w+)(.*?)\)\s*$", text, re.M | re.S)
    out, inside = [], False
    for name, args in calls:
        if name == "zorvik_startup":
            break
        if inside:
            words = args.split()
            part, folders, excluded = None, [], []
            for w in words:
                if w in ("FOLDERS", "EXCLUDE", "LINK", "COMPONENTS"):
                    part = w
                elif part == "FOLDERS":
                    folders.append(w.removeprefix("src/"))
                elif part == "EXCLUDE":
                    excluded.append(w.removeprefix("src/"))
            out.append((name, folders, excluded))
        if name == "zorvik_session_core":
            inside = True
    return out


def folder_of(path, folders, excluded):
    if any(path == e or path.startswith(e + "/") for e in excluded):
        return None
    for f in sorted(folders, key=len, reverse=True):
        if path == f or path.startswith(f + "/"):
            return f
    return None


def largest_scc(nodes, edges):
    index, low, stack, on, best, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > len(best):
                best[:] = sorted(comp)

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=3, help="largest strongly connected set allowed")
    parser.add_argument("--warn-only", action="store_true", help="print, never fail")
    args = parser.parse_args()

    layers = floors()
    folders = [f for _, fs, _ in layers for f in fs]
    # A folder one floor leaves out and another floor builds is that floor's.
    excluded = [e for _, _, es in layers for e in es if e not in folders]
    floor_of = {f: i for i, (_, fs, _) in enumerate(layers) for f in fs}
    counts = defaultdict(int)
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        a = folder_of(path.relative_to(SRC).as_posix(), folders, excluded)
        if not a:
            continue
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            b = folder_of(target, folders, excluded)
            if b and b != a:
                counts[(a, b)] += 1
    edges = defaultdict(set)
    for a, b in counts:
        edges[a].add(b)

    print("features floors, lowest first:")
    for i, (name, fs, _) in enumerate(layers):
        print(f"  {i + 1}. {name}: {' '.join(fs)}")
    upward = {(a, b): n for (a, b), n in counts.items() if floor_of[b] > floor_of[a]}
    print(f"upward includes: {sum(upward.values())}")
    for (a, b), n in sorted(upward.items()):
        print(f"  {a} -> {b}: {n}")
    mutual = sorted((a, b) for (a, b) in counts if a < b and (b, a) in counts)
    print(f"folder pairs that include each other: {len(mutual)}")
    for a, b in mutual:
        print(f"  {a} <-> {b} ({counts[(a, b)]} / {counts[(b, a)]})")
    scc = largest_scc(folders, edges)
    print(f"largest strongly connected set: {len(scc)} folders (limit {args.limit}): {' '.join(scc)}")
    if len(scc) > args.limit and not args.warn_only:
        print("FAILED: the features folders form a larger knot than the limit", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
