#!/usr/bin/env python3
"""Writes the library pages' grid tile (resources/UI/LibraryTile.json): the
bubble template with the tile's parts (ContentLibraryGridItem: backdrop,
special picture, title, type badge, featured badge, downloaded mark). Run
from the repository root; --check only compares."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from genfiles import bubble, rect, ref, sync  # noqa: E402

ROOT = "/LibraryTile"


def image(name, w, h, x=0, y=0, active=True, enabled=True):
    node = {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Image", "enabled": enabled}]}
    if not active:
        node["active"] = False
    return node


def tile():
    t = bubble("LibraryTile", ROOT, 0, 0)
    item = ROOT + "/Item"
    featured = item + "/Featured"
    t["children"].append({
        "name": "Item",
        "components": [rect(222, 166), {"type": "Zorvik.ContentLibraryGridItem",
                                        "fields": {"m_backdrop": ref(item + "/Backdrop"),
                                                   "m_content": ref(item + "/Content"),
                                                   "m_title": ref(item + "/Title"),
                                                   "m_typeIcon": ref(item + "/TypeIcon"),
                                                   "m_featured": ref(featured),
                                                   "m_downloaded": ref(item + "/Downloaded")}}],
        "children": [
            image("Backdrop", 222, 166),
            image("Content", 96, 96, active=False),
            {"name": "Title", "components": [rect(210, 28, 0, -68),
                                             {"type": "Engine.Text", "fields": {"text": "", "fontSize": 16}}]},
            image("TypeIcon", 32, 32, 90, 62, enabled=False),
            {"name": "Featured", "components": [rect(32, 32, -90, 62),
                                                {"type": "Zorvik.ContentLibraryFeatured",
                                                 "fields": {"m_featured": ref(featured + "/Badge")}}],
             "children": [image("Badge", 32, 32, active=False)]},
            image("Downloaded", 24, 24, 94, -64, active=False),
        ]})
    return t


def main():
    sys.exit(sync({"resources/UI/LibraryTile.json": json.dumps(tile(), indent=1) + "\n"}, "gen_library_tile.py"))


if __name__ == "__main__":
    main()
