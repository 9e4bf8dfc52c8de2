#!/usr/bin/env python3
"""Writes the library screen's drawn pictograms under resources/UI/Library/
Pictograms: the icons of the main page's strip buttons (each opens its
section's page: the image library, the packages, the recordings) and the
broken picture a tile shows when its picture does not decode. Each is a
white shape on transparent ground (Images/<name>.png, 64 x 64, its edges
smoothed by sampling each pixel 4 x 4 times) and the sprite that shows it
(<name>.sprite). Run from the repository root; --check only compares."""

import json
import math
import pathlib
import sys

from genfiles import png, sync

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources/UI/Library/Pictograms"
# The resource folder of the sprites' pictures (kept apart from the sprites:
# a sprite and its picture would otherwise share one resource path).
IMAGES = "UI/Library/Pictograms/Images/"
SIDE_PX = 64
SAMPLES = 4


# --- Shapes: functions (x, y) -> inside, in pixels, y from the top ---

def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def outline(x0, y0, x1, y1, width):
    outer, inner = box(x0, y0, x1, y1), box(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    """Inside by the even-odd rule."""
    def inside(x, y):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result
    return inside


def polyline(points, width):
    """A stroke of the given width along the points."""
    half = width / 2

    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if math.hypot(x - ax - t * dx, y - ay - t * dy) <= half:
                return True
        return False
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *cuts):
    return lambda x, y: shape(x, y) and not any(c(x, y) for c in cuts)


def drawn(shape):
    """The shape in white, its alpha the share of a pixel's samples inside."""
    def pixel(px, py):
        hits = sum(shape(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES)
                   for i in range(SAMPLES) for j in range(SAMPLES))
        return (255, 255, 255, round(255 * hits / (SAMPLES * SAMPLES)))
    return png(SIDE_PX, SIDE_PX, pixel)


# --- The pictograms ---

def landscape():
    """A framed picture: a mountain under a sun."""
    return union(outline(6, 10, 58, 54, 4),
                 polygon([(10, 50), (26, 26), (36, 40), (42, 32), (54, 50)]),
                 disc(44, 21, 5))


def package():
    """A parcel: its lid, its body and the slot of its handle."""
    return union(box(8, 12, 56, 23),
                 minus(outline(12, 26, 52, 56, 4), box(0, 0, 64, 25)),
                 box(26, 32, 38, 36))


def recording():
    """A frame of film with its sprocket holes, a play sign cut out of it."""
    holes = [box(x, y, x + 5, y + 4) for x in range(11, 53, 9) for y in (12, 48)]
    return minus(box(6, 8, 58, 56), *holes, polygon([(26, 22), (26, 42), (42, 32)]))


def broken():
    """The framed picture torn apart by a crack from top to bottom."""
    crack = polyline([(30, 4), (36, 20), (27, 32), (37, 44), (31, 60)], 4)
    return minus(landscape(), crack)


PICTOGRAMS = {
    "AllImages": landscape,
    "AllPackages": package,
    "AllRecordings": recording,
    "BrokenImage": broken,
}


def outputs():
    files = {}
    for name, shape in PICTOGRAMS.items():
        files["Images/%s.png" % name] = drawn(shape())
        files["%s.sprite" % name] = json.dumps({"image": IMAGES + name}) + "\n"
    return files


def main():
    sys.exit(sync({OUT / rel: data for rel, data in outputs().items()}, "gen_library_pictograms.py"))


if __name__ == "__main__":
    main()
