#!/usr/bin/env python3
"""Checks that zorvik-demo's flags, README.md's scene table and --help agree.

    tools/check_demo_flags.py                 the flags of apps/zorvik-demo/main.cpp
                                              against README.md's scene table
    tools/check_demo_flags.py --demo BINARY   also against BINARY --help, and the
                                              --seconds each scene needs in both

A flag is the demo's when main.cpp adds it to its flag table
(flags.Add({"--name", ...) or compares a command-line word with it
(word == "--name"). The scene table is README.md's table whose first column
is `--flag ARG`. Every difference is printed as one line naming the flag and
where it is missing; the exit code is 1 when there is any.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MAIN = ROOT / "apps/zorvik-demo/main.cpp"
README = ROOT / "README.md"
FLAG = r"--[a-z][a-z0-9-]*"


def source_flags(text):
    added = re.findall(r'flags\.Add\(\{\s*"(%s)"' % FLAG, text)
    compared = re.findall(r'==\s*"(%s)"' % FLAG, text)
    return (set(added) | set(compared)) - {"--help"}


def readme_table(text):
    """{flag: seconds or None} from the rows "| `--flag ARG` | ... | seconds | ... |"."""
    rows = {}
    for line in text.splitlines():
        m = re.match(r"\|\s*`(%s)[^`]*`\s*\|" % FLAG, line)
        if not m:
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        seconds = re.match(r"(\d+)", cells[2]) if len(cells) > 2 else None
        rows[m.group(1)] = int(seconds.group(1)) if seconds else None
    return rows


def help_flags(binary):
    """{flag: seconds or None} from the lines "  --flag ARG  ... [needs --seconds N]"."""
    out = subprocess.run([binary, "--help"], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        sys.exit(f"check_demo_flags: {binary} --help exited {out.returncode}: {out.stderr.strip()}")
    flags = {}
    for line in out.stdout.splitlines():
        m = re.match(r"  (%s)\b" % FLAG, line)
        if m and m.group(1) != "--help":
            needs = re.search(r"\[needs --seconds (\d+)\]", line)
            flags[m.group(1)] = int(needs.group(1)) if needs else None
    return flags


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--demo", help="the zorvik-demo binary, whose --help is compared too")
    parser.add_argument("--readme", default=str(README), help=argparse.SUPPRESS)
    parser.add_argument("--main", default=str(MAIN), help=argparse.SUPPRESS)
    args = parser.parse_args()

    code = source_flags(Path(args.main).read_text())
    table = readme_table(Path(args.readme).read_text())
    problems = []
    where_code = "apps/zorvik-demo/main.cpp"
    where_table = "README.md's scene table"
    for f in sorted(code - table.keys()):
        problems.append(f"{f}: a flag of {where_code}, missing from {where_table}")
    for f in sorted(table.keys() - code):
        problems.append(f"{f}: in {where_table}, but {where_code} has no such flag")
    if args.demo:
        shown = help_flags(args.demo)
        for f in sorted(code - shown.keys()):
            problems.append(f"{f}: a flag of {where_code}, missing from zorvik-demo --help")
        for f in sorted(shown.keys() - code):
            problems.append(f"{f}: in zorvik-demo --help, but {where_code} has no such flag")
        for f in sorted(shown.keys() & table.keys()):
            if shown[f] != table[f]:
                problems.append(f"{f}: --help says it needs --seconds {shown[f] or '(none)'}, "
                                f"{where_table} says {table[f] or '(none)'}")
    for p in problems:
        print(f"check_demo_flags: {p}")
    if problems:
        return 1
    print(f"check_demo_flags: {len(code)} flags, each in {where_table}" + (" and --help" if args.demo else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
