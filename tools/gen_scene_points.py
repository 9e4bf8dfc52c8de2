#!/usr/bin/env python3
"""Writes two objects of the listed experiences' scenes.

"SelfiePoints", in each that allows group photos: where the group photo's
camera stands ("SelfieCameraPoint"), where its prop starts before it flies
there ("SelfieCameraStartPos") and where the three-sixty photo is taken from
("SelfieCamera360Position").

"PictureGallery", the last child of the experience root in each that can
show pictures (canView2D or canView3D) and has no gallery of its own: the 2D
gallery whose screen every member sees, the host's choice synchronised by
its NetAutoObject (which names it by its place under the experience root),
standing to the side of the seats (+x) and facing them.

The camera stands 3.2 m out from the middle of the scene's seats, on the -z
side, 1.5 m up, facing the group and tilted down at a point 1.1 m up among
the seats; the prop starts 0.6 m out from the middle at 1.2 m; the
three-sixty point is the middle of the seats at 1.6 m.

Usage: tools/gen_scene_points.py [--check]
"SelfiePoints" sits just before the generated "Props" object (which stays
the scene's last root object, tools/gen_scene_props.py); the rest of the
scene is left as it is. With --check nothing is written: the exit status is 1 when a
scene differs from what this writes."""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "scenes")

# The listed experiences without a gallery of their own that show pictures:
# how far out to the side their screen stands.
GALLERIES = {"Library": 3.5, "Arctic": 4.0, "VideoBowl": 4.5}

# The listed experiences that allow group photos, with their seats' scene-data path.
SCENES = {
    "Library": "/Library/SceneData",
    "Arctic": "/Arctic/SceneData",
    "VuzIvorada360": "/VuzIvorada360/SceneData",
    "Gallery": "/Gallery/SceneData",
    "VideoBowl": "/VideoBowl/SceneData",
}

DISTANCE = 3.2
HEIGHT = 1.5
AIM_HEIGHT = 1.1
START_OUT = 0.6
START_HEIGHT = 1.2
HEIGHT_360 = 1.6

MARK = ',\n    {\n      "name": "%s",'


def find(obj, path):
    parts = path.strip("/").split("/")
    if obj.get("name") != parts[0]:
        return None
    for part in parts[1:]:
        obj = next((c for c in obj.get("children", []) if c.get("name") == part), None)
        if obj is None:
            return None
    return obj


def seats_middle(scene, data_path):
    root = next((o for o in scene["objects"] if find(o, data_path)), None)
    data = find(root, data_path) if root else None
    if data is None:
        raise SystemExit("no scene data at " + data_path)
    seats = [c["transform"]["position"] for c in data.get("children", [])
             if c["name"].startswith("Seat") and "transform" in c]
    if not seats:
        raise SystemExit("no seats under " + data_path)
    return [round(sum(p[i] for p in seats) / len(seats), 4) for i in range(3)]


def points(middle):
    x, y, z = middle
    tilt = round(math.degrees(math.atan2(HEIGHT - AIM_HEIGHT, DISTANCE)), 3)
    return {"name": "SelfiePoints", "children": [
        {"name": "SelfieCameraPoint",
         "transform": {"position": [x, y + HEIGHT, round(z - DISTANCE, 4)], "euler": [tilt, 0, 0]}},
        {"name": "SelfieCameraStartPos",
         "transform": {"position": [x, y + START_HEIGHT, round(z - START_OUT, 4)], "euler": [tilt, 0, 0]}},
        {"name": "SelfieCamera360Position", "transform": {"position": [x, y + HEIGHT_360, z]}},
    ]}


def gallery(scene_name, middle, out):
    x, y, z = middle
    at = "/" + scene_name + "/PictureGallery/"
    screen_material = {"resource": "SceneMaterials/GalleryScreen"}

    def screen(name, layer=None):
        o = {"name": name}
        if layer is not None:
            o["layer"] = layer
        o["transform"] = {"position": [0, 1.5, 0], "scale": [1.6, 0.9, 1]}
        o["components"] = [
            {"type": "Engine.MeshFilter", "fields": {"sharedMesh": {"builtin": "Quad"}}},
            {"type": "Engine.MeshRenderer", "fields": {"enabled": True, "sharedMaterials": [screen_material]}},
            {"type": "Zorvik.TVScreen"},
        ]
        return o

    return {"name": "PictureGallery",
            "transform": {"position": [round(x + out, 4), y, z], "euler": [0, 90, 0]},
            "components": [
                {"type": "Zorvik.GalleryUI_2D", "fields": {
                    "targetLeft": {"ref": at + "ScreenLeft"},
                    "targetRight": {"ref": at + "ScreenRight"},
                    "screenMaterial": screen_material,
                    "screenMaterialSingleCam": screen_material}},
                {"type": "Zorvik.NetAutoObject"},
            ],
            "children": [screen("ScreenLeft", 10), screen("ScreenRight")]}


def render(text, points_obj):
    lines = json.dumps(points_obj, indent=2).splitlines()
    block = ",\n" + "\n".join("    " + line for line in lines)
    props = text.find(MARK % "Props")
    if props < 0:
        raise SystemExit("no generated Props object to stand before")
    mine = text.find(MARK % "SelfiePoints")
    head = text[:mine] if 0 <= mine < props else text[:props]
    return head + block + text[props:]


CHILD_MARK = ',\n        {\n          "name": "PictureGallery",'
CHILDREN_END = "\n      ]"


def render_child(text, scene_name, child):
    """child as the last of the experience root's children (written at the
    root objects' children's indent), replacing the one written before."""
    at = text.find(CHILD_MARK)
    if at >= 0:
        end = text.find("\n        }" + CHILDREN_END, at)
        if end < 0:
            raise SystemExit("the generated gallery has no end")
        text = text[:at] + text[end + len("\n        }"):]
    root = text.find('\n      "name": "%s",' % scene_name)
    children = text.find('\n      "children": [', root)
    if root < 0 or children < 0:
        raise SystemExit("no experience root with children in " + scene_name)
    close = text.find(CHILDREN_END, children)
    lines = json.dumps(child, indent=2).splitlines()
    block = ",\n" + "\n".join("        " + line for line in lines)
    return text[:close] + block + text[close:]


def main():
    check = "--check" in sys.argv
    stale = []
    for name, data_path in sorted(SCENES.items()):
        path = os.path.join(ROOT, name + ".json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        scene = json.loads(text)
        middle = seats_middle(scene, data_path)
        new = render(text, points(middle))
        if name in GALLERIES:
            new = render_child(new, name, gallery(name, middle, GALLERIES[name]))
        json.loads(new)
        if new == text:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
    if stale:
        print("scene points out of date (run tools/gen_scene_points.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
