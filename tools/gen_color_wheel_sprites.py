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
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources/UI/ColorWheel"
SIDE_PX = 64        # pixels of a segment's square
SEGMENT_UNITS = 20  # the square's side in wheel units
# Ring size -> the radius its segments sit at (a Small base ring is the inner ring).
RADIUS = {8: 25.0, 16: 45.0, 24: 45.0}


def png(w, h, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a) with y from the top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">2I5B", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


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
    check = "--check" in sys.argv
    stale = []
    for rel, data in sorted(outputs().items()):
        path = OUT / rel
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("gen_color_wheel_sprites.py: stale files: " + ", ".join(stale) +
              " (run tools/gen_color_wheel_sprites.py)", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
