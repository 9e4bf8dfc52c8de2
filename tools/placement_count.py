#!/usr/bin/env python3
"""Counts the component types that src/experiences and src/audio register and
nothing the app ships places: no "type" of a resource the app reaches names
them and no AddComponent<T> in src/ adds them (nor Tutorial::CreateAndRun<T>,
which adds the one-off tutorial T on an object of its own). A scene under
resources/scenes or resources/Experiences counts only when the app reaches
it: a listed experience (resources/ExperienceLibrary*.txt), or a scene named
by app code, by another resource or by a scene that is reached; the test
scenes nothing names place nothing. Prints each such type and the count.

docs/architecture.md, "The world the app ships", names the types left
unplaced and why (one backticked name a type, under "Those still unplaced");
the exit status is 1 when an unplaced type is not named there, or a type
named there is placed after all.
Usage: tools/placement_count.py [FOLDER ...] (default: experiences audio)."""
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

resources = os.path.join(root, "resources")
scene_dirs = {os.path.join(resources, "scenes"), os.path.join(resources, "Experiences")}
scenes, others = {}, {}
for base, _, files in os.walk(resources):
    for f in files:
        path = os.path.join(base, f)
        text = open(path, encoding="utf-8", errors="replace").read()
        if base in scene_dirs and f.endswith(".json"):
            scenes[f[:-5]] = text
        else:
            others[path] = text

listed = set()
for f in os.listdir(resources):
    if f.startswith("ExperienceLibrary") and f.endswith(".txt"):
        for line in open(os.path.join(resources, f), encoding="utf-8"):
            line = line.split("#")[0].strip()
            if line:
                listed.add(line)


def names(scene, text):
    return re.search(r'["/]%s(?:\.json)?"' % re.escape(scene), text) is not None


def own(scene, path):
    """The scene's own record and thumbnail beside it (Arctic.json, Arctic_thumbnail.sprite) do not reach it."""
    return os.path.basename(path).split(".")[0].split("_")[0] == scene


reached = {s for s in scenes if s in listed or names(s, code)
           or any(names(s, t) for p, t in others.items() if not own(s, p))}
grown = True
while grown:
    grown = False
    for s in scenes:
        if s not in reached and any(names(s, scenes[r]) for r in reached):
            reached.add(s)
            grown = True

placed = set()
for text in list(others.values()) + [scenes[s] for s in reached]:
    placed.update(re.findall(r'"type"\s*:\s*"([^"]+)"', text))

unplaced = sorted(name for name, (cls, folder) in registered.items()
                  if folder in folders and name not in placed
                  and not re.search(r"(?:AddComponent|CreateAndRun)<\s*(?:[\w:]*::)?%s\s*>" % re.escape(cls), code))
for name in unplaced:
    print("unplaced " + name)
print("%d component types of src/%s placed by nothing shipped" % (len(unplaced), ", src/".join(folders)))

doc = open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8").read()
start = doc.find("Those still\nunplaced")
if start < 0:
    start = doc.find("Those still unplaced")
section = doc[start:doc.find("\n## ", start)] if start >= 0 else ""
named = {"Zorvik." + n for n in re.findall(r"^- (.*?):", section, re.M | re.S) for n in re.findall(r"`(\w+)`", n)}
named = {n for n in named if n in registered and registered[n][1] in folders}
status = 0
for name in unplaced:
    if name not in named:
        print("%s is placed by nothing shipped and docs/architecture.md does not say why" % name)
        status = 1
for name in sorted(named - set(unplaced)):
    print("%s is named unplaced in docs/architecture.md but something shipped places it" % name)
    status = 1
sys.exit(status)
