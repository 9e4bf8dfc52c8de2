#!/usr/bin/env python3
"""Writes the icons of the library's pages (resources/UI/Library/Recordings/
*.sprite): one flat placeholder sprite per choice, tile badge, tab and filter
of the recordings, published-files and images pages. Run from the repository
root; --check only compares."""

import sys

from genfiles import flat_sprite, sync

ICONS = {
    "Rename": [0.9, 0.75, 0.3, 1],
    "Delete": [0.8, 0.2, 0.2, 1],
    "Info": [0.3, 0.6, 0.9, 1],
    "Upload": [0.2, 0.5, 0.9, 1],
    "View": [0.3, 0.8, 0.4, 1],
    "Replay": [0.7, 0.3, 0.8, 1],
    "ShowMore": [0.6, 0.6, 0.6, 1],
    "ReturnToGallery": [0.5, 0.7, 0.7, 1],
    "Stereo": [0.9, 0.5, 0.2, 1],
    "ThreeSixty": [0.2, 0.7, 0.7, 1],
    "Panorama": [0.4, 0.4, 0.8, 1],
    "DeviceTab": [0.85, 0.85, 0.85, 1],
    "LibraryTab": [0.75, 0.85, 0.95, 1],
    "FilterExpand": [0.95, 0.95, 0.75, 1],
    "AllFiles": [0.55, 0.75, 0.55, 1],
    "TwoD": [0.85, 0.65, 0.75, 1],
}


def files():
    return {"resources/UI/Library/Recordings/%s.sprite" % name: flat_sprite(colour) for name, colour in ICONS.items()}


def main():
    sys.exit(sync(files(), "gen_recording_page_icons.py"))


if __name__ == "__main__":
    main()
