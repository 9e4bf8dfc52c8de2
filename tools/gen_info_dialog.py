#!/usr/bin/env python3
"""Writes the library screen's info dialog (resources/System/ContentInfoDialog.json):
the facts of one file (name, size or length with its icon, byte size, kind),
the thumbnail bubble, and the parent of its option row (publish or
un-publish). The bubble is a copy of the bubble template
resources/UI/BubbleNode.json with its references moved to its new place.
Run from the repository root; --check only compares."""

import json
import sys

from genfiles import bubble, rect, ref, sync


def text(name, y, x=110, w=420, h=36):
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": 20}}]}


def info_dialog():
    root = "/ContentInfoDialog"
    return {"name": "ContentInfoDialog", "active": False,
            "components": [rect(700, 460), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator",
                            "fields": {"m_animateAlpha": True, "m_alphaCanvas": ref(root)}},
                           {"type": "Zorvik.ContentInfoDialog",
                            "fields": {"m_thumbnail": ref(root + "/Thumbnail"),
                                       "m_filename": ref(root + "/Filename"),
                                       "m_original": ref(root + "/Original"),
                                       "m_memory": ref(root + "/Memory"),
                                       "m_type": ref(root + "/Type"),
                                       "m_sizeIcon": ref(root + "/SizeIcon"),
                                       "m_menuParent": ref(root + "/Menu"),
                                       "m_paneAnimator": ref(root),
                                       "iconPublish": {"resource": "UI/Recording/Upload"},
                                       "iconUnpublish": {"resource": "UI/Recording/Discard"},
                                       "iconExit": {"resource": "UI/CloseIcon"},
                                       "sizeIcon": {"resource": "UI/Recording/Keep"},
                                       "timeIcon": {"resource": "UI/Recording/Time"}}}],
            "children": [bubble("Thumbnail", root + "/Thumbnail", -200, 60),
                         text("Filename", 150),
                         {"name": "SizeIcon", "components": [rect(32, 32, -120, 105), {"type": "Engine.Image"}]},
                         text("Original", 105),
                         text("Memory", 60),
                         text("Type", 15),
                         {"name": "Menu", "components": [rect(600, 100, 0, 0)]}]}


def files():
    return {"resources/System/ContentInfoDialog.json": json.dumps(info_dialog(), indent=1) + "\n"}


def main():
    sys.exit(sync(files(), "gen_info_dialog.py"))


main()
