#!/usr/bin/env python3
"""Counts the component types that src/experiences and src/audio register and
nothing the app ships places: no "type" of a resource under resources/ names
them and no AddComponent<T> in src/ adds them. Prints each such type and the
count (docs/architecture.md, "The world the app ships", says why those left cannot be
placed). Usage: tools/placement_count.py [FOLDER ...] (default: experiences audio)."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
folders = [a for a in sys.argv[1:] if not a.startswith("-")] or ["experiences", "audio"]

registered = {}
source = []
for base, _, files in os.walk(os.path.join(root, "src")):
    for f in files:
        if not f.endswith((".cpp", ".h", ".inc")):
            continue
        path = os.path.join(base, f)
        text = open(path, encoding="utf-8", errors="replace").read()
        source.append(text)
        rel = os.path.relpath(path, os.path.join(root, "src"))
        for m in re.finditer(r'ZORVIK_REGISTER_COMPONENT\(\s*([\w:]+)\s*,\s*"([^"]+)"', text):
            registered[m.group(2)] = (m.group(1).split("::")[-1], rel.split(os.sep)[0])
code = "\n".join(source)

placed = set()
for base, _, files in os.walk(os.path.join(root, "resources")):
    for f in files:
        text = open(os.path.join(base, f), encoding="utf-8", errors="replace").read()
        placed.update(re.findall(r'"type"\s*:\s*"([^"]+)"', text))

unplaced = sorted(name for name, (cls, folder) in registered.items()
                  if folder in folders and name not in placed
                  and not re.search(r"AddComponent<\s*(?:[\w:]*::)?%s\s*>" % re.escape(cls), code))
for name in unplaced:
    print("unplaced " + name)
print("%d component types of src/%s placed by nothing shipped" % (len(unplaced), ", src/".join(folders)))
