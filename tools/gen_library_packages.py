#!/usr/bin/env python3
"""Writes the packages page's scene data: its grid tile
(resources/UI/Library/PackageTile.json: the library pages' tile with a hidden
progress bar), the page's icons, and the default
demo-video thumbnail (resources/UI/Library/DefaultVideoThumbnail.png). Run from
the repository root; --check only compares."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from genfiles import flat_sprite, moved, png, rect, ref, sync  # noqa: E402

TILE = "/PackageTile"


def image(name, w, h, x, y, colour, active=True):
    node = {"name": name, "components": [rect(w, h, x, y),
                                         {"type": "Engine.Image", "fields": {"color": colour}}]}
    if not active:
        node["active"] = False
    return node


def progress_bar(path):
    bar = {"name": "Progress", "active": False,
           "components": [rect(180, 10, 0, -20),
                          {"type": "Zorvik.ProgressBar",
                           "fields": {"exterior": ref(path + "/Progress/Exterior"),
                                      "interior": ref(path + "/Progress/Interior"),
                                      "interiorColor": [0.18, 0.8, 0.44, 1], "alpha": 0}}],
           "children": [image("Exterior", 180, 10, 0, 0, [1, 1, 1, 0.4]),
                        image("Interior", 180, 10, 0, 0, [0.18, 0.8, 0.44, 1])]}
    return bar


def package_tile():
    """The library pages' tile (tools/gen_library_tile.py) with a progress bar."""
    import gen_library_tile
    tile = moved(gen_library_tile.tile(), gen_library_tile.ROOT, TILE)
    tile["name"] = "PackageTile"
    tile["children"].append(progress_bar(TILE))
    return tile


def thumbnail(x, y):
    # A dark frame with a lighter play triangle in the middle.
    w, h = 64, 36
    cx, cy = w // 2, h // 2
    inside = x - (cx - 6) >= 0 and x - (cx - 6) <= 12 and abs(y - cy) <= (12 - (x - (cx - 6))) // 2
    return (200, 200, 200, 255) if inside else (40, 40, 48, 255)


def main():
    files = {
        "resources/UI/Library/PackageTile.json": json.dumps(package_tile(), indent=1) + "\n",
        "resources/UI/Library/DefaultVideoThumbnail.png": png(64, 36, thumbnail),
        "resources/UI/Library/IconDownload.sprite": flat_sprite([0.2, 0.6, 0.86, 1]),
        "resources/UI/Library/IconDelete.sprite": flat_sprite([0.9, 0.3, 0.24, 1]),
    }
    sys.exit(sync(files, "gen_library_packages.py"))


if __name__ == "__main__":
    main()
