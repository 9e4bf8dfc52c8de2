#!/usr/bin/env python3
"""Writes the colour wheel's sprites under resources/UI/ColorWheel: the
segment shapes and segment icons of each ring size (a ring wedge inside the
segment's square, transparent around it, so that the segments' hit filter
lets the pointer through outside the wedge), the two backgrounds, the preview
icon, and the pictures they show (Images/*.png).

  tools/gen_color_wheel_sprites.py          write the files
  tools/gen_color_wheel_sprites.py --check  exit 1 when a file differs
"""
import json
import math
import pathlib
import sys

from genfiles import png, sync

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources/UI/ColorWheel"
SIDE_PX = 64        # pixels of a segment's square
SEGMENT_UNITS = 20  # the square's side in wheel units
# Ring size -> the radius its segments sit at (a Small base ring is the inner ring).
RADIUS = {8: 25.0, 16: 45.0, 24: 45.0}


def wedge(ring, half_width, angle_share):
    """The segment at the top of a ring, seen in its own square."""
    r = RADIUS[ring]
    half_angle = 180.0 / ring * angle_share

    def pixel(x, y):
        u = (x + 0.5) / SIDE_PX * SEGMENT_UNITS - SEGMENT_UNITS / 2
        v = (SIDE_PX - y - 0.5) / SIDE_PX * SEGMENT_UNITS - SEGMENT_UNITS / 2
        d = math.hypot(u, r + v)
        a = math.degrees(math.atan2(u, r + v))
        inside = abs(a) <= half_angle and abs(d - r) <= half_width
        return (255, 255, 255, 255) if inside else (255, 255, 255, 0)

    return png(SIDE_PX, SIDE_PX, pixel)


def disc(side):
    c = side / 2

    def pixel(x, y):
        inside = math.hypot(x + 0.5 - c, y + 0.5 - c) <= c
        return (255, 255, 255, 255) if inside else (255, 255, 255, 0)

    return png(side, side, pixel)


def sprite(image):
    return (json.dumps({"image": "UI/ColorWheel/Images/" + image}) + "\n").encode()


def outputs():
    files = {}
    for ring in (8, 16, 24):
        files["Images/ColorWheel_%d.png" % ring] = wedge(ring, 9.0, 0.92)
        files["ColorWheel_%d.sprite" % ring] = sprite("ColorWheel_%d" % ring)
        files["Images/ColorWheelBG_%d.png" % ring] = wedge(ring, 8.0, 0.82)
        files["ColorWheelBG_%d.sprite" % ring] = sprite("ColorWheelBG_%d" % ring)
    files["Images/ColorWheelBG.png"] = disc(64)
    files["ColorWheelBG.sprite"] = sprite("ColorWheelBG")
    files["Images/ColorWheelRingBG.png"] = disc(96)
    files["ColorWheelRingBG.sprite"] = sprite("ColorWheelRingBG")
    files["ColorWheelConfirm.sprite"] = (json.dumps({"size": [32, 32], "color": [1, 1, 1, 1]}) + "\n").encode()
    return files


def main():
    sys.exit(sync({OUT / rel: data for rel, data in outputs().items()}, "gen_color_wheel_sprites.py"))


if __name__ == "__main__":
    main()
