#!/usr/bin/env python3
"""Writes the gallery's stereo images:
- its sky strip: one PNG holding both eyes' cube faces side by side, the left
  eye's six faces (+X, -X, +Y, -Y, +Z, -Z) in the left half and the right
  eye's in the right half, each face square. Each face is a sky gradient with
  a band of stars on the horizon faces; the right eye's stars sit a little to
  the left, so the band reads nearer than the sky behind it;
- two stereo pictures of a disc in front of a striped wall, one with the
  eyes side by side (left eye left) and one with the eyes one above the other
  (left eye in the upper half, as the top-bottom picture shows it).

Usage: tools/gen_stereo_content.py [--check]
With --check nothing is written: the exit status is 1 when a file differs."""
import os
import sys
from genfiles import png_rows, sync

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
SKY = os.path.join(ROOT, "Skies", "GalleryStereoSky.png")
SIDE_BY_SIDE = os.path.join(ROOT, "Media", "StereoPairSideBySide.png")
TOP_BOTTOM = os.path.join(ROOT, "Media", "StereoPairTopBottom.png")
PICTURE = 32
FACE = 32
# Sky colour per face at its top and bottom row (+X, -X, +Y, -Y, +Z, -Z).
TOP = [(40, 60, 120), (40, 60, 120), (10, 15, 50), (90, 80, 70), (40, 60, 120), (40, 60, 120)]
BOTTOM = [(120, 140, 190), (120, 140, 190), (10, 15, 50), (60, 50, 45), (120, 140, 190), (120, 140, 190)]
HORIZON = (0, 1, 4, 5)
STAR_STEP = 7
DISPARITY = 2


def face_pixels(face, right_eye):
    rows = []
    for y in range(FACE):
        t = y / (FACE - 1)
        base = tuple(round(a + (b - a) * t) for a, b in zip(TOP[face], BOTTOM[face]))
        row = []
        for x in range(FACE):
            shift = DISPARITY if right_eye else 0
            star = face in HORIZON and FACE // 2 - 3 <= y <= FACE // 2 + 3 and (x + shift) % STAR_STEP == 0 \
                and (y + face) % 3 == 0
            row.append((255, 250, 230) if star else base)
        rows.append(row)
    return rows


def raw(rows):
    """PNG scanlines (no filter) of rows of RGB pixels, opaque."""
    out = bytearray()
    for row in rows:
        out.append(0)
        for r, g, b in row:
            out += bytes((r, g, b, 255))
    return bytes(out)


def sky():
    faces = [face_pixels(f, eye == 1) for eye in range(2) for f in range(6)]
    rows = [[p for f in faces for p in f[y]] for y in range(FACE)]
    return png_rows(FACE * 12, FACE, raw(rows))


def eye_view(right_eye):
    """One eye's picture: the disc sits nearer than the wall, so it moves
    between the eyes while the stripes stay."""
    centre = PICTURE / 2 + (-2 if right_eye else 2)
    rows = []
    for y in range(PICTURE):
        row = []
        for x in range(PICTURE):
            if (x - centre) ** 2 + (y - PICTURE / 2) ** 2 <= (PICTURE / 5) ** 2:
                row.append((230, 90, 40))
            else:
                row.append((200, 200, 190) if (x // 4) % 2 == 0 else (120, 130, 150))
        rows.append(row)
    return rows


def side_by_side():
    left, right = eye_view(False), eye_view(True)
    return png_rows(PICTURE * 2, PICTURE, raw([left[y] + right[y] for y in range(PICTURE)]))


def top_bottom():
    # PNG rows run from the top: the left eye's picture is the upper half.
    return png_rows(PICTURE, PICTURE * 2, raw(eye_view(False) + eye_view(True)))


def main():
    return sync({SKY: sky(), SIDE_BY_SIDE: side_by_side(), TOP_BOTTOM: top_bottom()}, "gen_stereo_content.py")


if __name__ == "__main__":
    sys.exit(main())
