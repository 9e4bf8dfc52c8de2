#!/usr/bin/env python3
"""Writes the content-library screen (resources/System/MediaSelector.json): its
root with the screen's bubble menu, the record dialog (tools/gen_recording_panes.py)
and one pane per module of tools/library_screen/; and the thumbnail the location
selector shows for each built-in experience of resources/ExperienceLibraryFixed.txt
(resources/<id>_thumbnail.sprite, one colour each). Each such module gives
PANE (the child's name), FIELD (the root's field that refers to it, or None)
and pane(root), the child as template JSON; panes go in the order of their
module names. Run from the repository root; --check only compares."""

import glob
import importlib.util
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from genfiles import flat_sprite, node_ui, node_ui_children, rect, ref, sync  # noqa: E402
from gen_recording_panes import record_dialog  # noqa: E402

ROOT = "/MediaSelector"


def panes():
    here = os.path.dirname(os.path.abspath(__file__))
    out = []
    for path in sorted(glob.glob(os.path.join(here, "library_screen", "*.py"))):
        spec = importlib.util.spec_from_file_location("library_screen_" + os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        out.append(module)
    return out


def media_selector():
    fields = {"m_recordDialog": ref(ROOT + "/RecordDialog"), "bubbles2": ref(ROOT)}
    children = node_ui_children() + [record_dialog(ROOT)]
    for module in panes():
        if module.FIELD:
            fields[module.FIELD] = ref(ROOT + "/" + module.PANE)
        children.append(module.pane(ROOT))
    return {"name": "MediaSelector",
            "components": [rect(1000, 800), {"type": "Engine.Canvas", "fields": {"renderMode": 2}},
                           {"type": "Engine.CanvasGroup"}, node_ui(ROOT),
                           # Before the user's head on a headset, flat on the phone's
                           # screen: a world-space canvas left where it is built would
                           # stand at the world's origin at one unit a pixel.
                           {"type": "Zorvik.InViewPane"},
                           {"type": "Zorvik.ContentLibraryUI", "fields": fields}],
            "children": children}


def thumbnails():
    out = {}
    with open("resources/ExperienceLibraryFixed.txt") as f:
        ids = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    for i, experience in enumerate(ids):
        # A distinct, muted colour per experience.
        hue = (i * 0.37) % 1.0
        colour = [round(0.3 + 0.5 * hue, 3), round(0.6 - 0.3 * hue, 3), round(0.5 + 0.2 * (1 - hue), 3), 1]
        out["resources/%s_thumbnail.sprite" % experience] = flat_sprite(colour)
    return out


def main():
    files = {"resources/System/MediaSelector.json": json.dumps(media_selector(), indent=1) + "\n"}
    files.update(thumbnails())
    sys.exit(sync(files, "gen_library_screen.py"))


if __name__ == "__main__":
    main()
