#!/usr/bin/env python3
"""Writes the content description dialog that a gallery's info bubble opens
(resources/System/ContentDescriptionDialog.json): the information part (file
name, size, byte size, projection, thumbnail bubble), the no-information part,
the block bubble's holder and the cancel bubble. Every bubble is a copy of the
bubble template resources/UI/BubbleNode.json with its references moved to its
new place. Run from the repository root; --check only compares."""

import json
import sys

from genfiles import bubble, rect, ref, sync


def text(name, value, y, x=0, w=420, h=36):
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": value, "fontSize": 20}}]}


def titled(node, title):
    """The bubble node with its title text set."""
    def walk(n):
        if n["name"] == "Title":
            for c in n["components"]:
                if c["type"] == "Engine.RichTextLabel":
                    c.setdefault("fields", {})["text"] = title
        for ch in n.get("children", []):
            walk(ch)
    walk(node)
    return node


def description_dialog():
    root = "/ContentDescriptionDialog"
    info = root + "/Info"
    blocked = root + "/NoInfo"
    holder = root + "/BlockHolder"
    return {"name": "ContentDescriptionDialog",
            "components": [rect(700, 460), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentDescriptionDialog",
                            "fields": {"m_thumbnail": ref(info + "/Thumbnail"),
                                       "m_filename": ref(info + "/Filename"),
                                       "m_size": ref(info + "/Size"),
                                       "m_memory": ref(info + "/Memory"),
                                       "m_type": ref(info + "/Type"),
                                       "m_blockButton": ref(holder + "/Block"),
                                       "m_cancelButton": ref(root + "/Cancel"),
                                       "m_localCanvas": ref(root),
                                       "m_infoDialog": ref(info),
                                       "m_blockedDialog": ref(blocked),
                                       "m_blockedDialogText": ref(blocked + "/Why"),
                                       "m_blockedObject": ref(holder)}}],
            "children": [{"name": "Info", "active": False, "components": [rect(660, 300, 0, 60)],
                          "children": [bubble("Thumbnail", info + "/Thumbnail", -200, 0),
                                       text("Filename", "", 90, 110),
                                       text("Size", "", 45, 110),
                                       text("Memory", "", 0, 110),
                                       text("Type", "", -45, 110)]},
                         {"name": "NoInfo", "active": False, "components": [rect(660, 300, 0, 60)],
                          "children": [text("Why", "", 0, 0, 600, 80)]},
                         {"name": "BlockHolder", "active": False, "components": [rect(200, 120, -120, -160)],
                          "children": [titled(bubble("Block", holder + "/Block", 0, 0), "Block")]},
                         titled(bubble("Cancel", root + "/Cancel", 120, -160), "Cancel")]}


def files():
    return {"resources/System/ContentDescriptionDialog.json": json.dumps(description_dialog(), indent=1) + "\n"}


def main():
    sys.exit(sync(files(), "gen_description_dialog.py"))


main()
