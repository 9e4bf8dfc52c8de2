"""What the resource generators under tools/ share: writing (or, with
--check, comparing) their outputs, PNG encoding, and the JSON pieces of UI
templates."""
import copy
import json
import os
import struct
import sys
import zlib


def sync(files, script):
    """files: path -> bytes or str. Without --check on the command line writes
    every file whose content differs; with it writes nothing, names the stale
    ones and returns 1. Returns 0 when all are current."""
    check = "--check" in sys.argv
    stale = []
    for path, content in sorted(files.items()):
        data = content.encode() if isinstance(content, str) else content
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        if check:
            stale.append(str(path))
            continue
        os.makedirs(os.path.dirname(str(path)) or ".", exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("Out of date (run tools/%s): %s" % (script, ", ".join(stale)), file=sys.stderr)
        return 1
    return 0


def png_rows(width, height, raw):
    """An 8-bit RGBA PNG of filtered rows (each row a 0 byte, then its pixels)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">2I5B", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png(w, h, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a) with y from the top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(pixel(x, y)))
    return png_rows(w, h, raw)


def rect(w, h, x=0, y=0):
    return {"type": "Engine.RectTransform",
            "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                       "sizeDelta": [w, h], "anchoredPosition": [x, y, 0]}}


def ref(path):
    return {"ref": path}


def moved(node, old, new):
    """node with every reference to old (or below it) pointing at new instead."""
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k == "ref" and isinstance(v, str) and (v == old or v.startswith(old + "/")):
                out[k] = new + v[len(old):]
            else:
                out[k] = moved(v, old, new)
        return out
    if isinstance(node, list):
        return [moved(v, old, new) for v in node]
    return node


def res(path):
    return {"resource": path}


_BUBBLE = None


def bubble(name, path, x, y, active=True, icon=None):
    """A copy of the bubble template resources/UI/BubbleNode.json named name at
    (x, y), its references moved to path; with icon (a sprite's resource
    path) its icon image shows that sprite."""
    global _BUBBLE
    if _BUBBLE is None:
        with open("resources/UI/BubbleNode.json") as f:
            _BUBBLE = json.load(f)
    b = moved(copy.deepcopy(_BUBBLE), "/BubbleNode", path)
    b["name"] = name
    if not active:
        b["active"] = False
    for c in b["components"]:
        if c["type"] == "Engine.RectTransform":
            c["fields"]["anchoredPosition"] = [x, y, 0]
    if icon:
        scaler = next(child for child in b["children"] if child["name"] == "Scaler")
        for child in scaler["children"]:
            if child["name"] == "Icon":
                for c in child["components"]:
                    if c["type"] == "Engine.Image":
                        c.setdefault("fields", {})["sprite"] = res(icon)
    return b


def node_ui(root):
    """The bubble UI component of the template at root, on the children node_ui_children() gives."""
    return {"type": "Zorvik.NodeUI", "fields": {"nodes": ref(root + "/Nodes"), "overlayLines": ref(root + "/OverlayLines"),
                                                "grids": ref(root + "/Grids"), "mesh": ref(root + "/Bounds")}}


def node_ui_children():
    return [
        {"name": "Bounds", "components": [{"type": "Engine.MeshFilter", "fields": {"sharedMesh": {"builtin": "Quad"}}},
                                          {"type": "Engine.MeshCollider"}]},
        {"name": "Grids", "components": [{"type": "Engine.RectTransform"}]},
        {"name": "Nodes", "components": [{"type": "Engine.RectTransform"}]},
        {"name": "OverlayLines", "components": [{"type": "Engine.RectTransform"}]},
    ]


def flat_sprite(colour):
    """A 64x64 placeholder sprite of one colour."""
    return json.dumps({"size": [64, 64], "color": colour}) + "\n"
