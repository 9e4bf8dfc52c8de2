#!/usr/bin/env python3
"""Writes the placeholder icons of the options menu's bubbles under
resources/UI/Options. The global settings (resources/System/SystemGlobals.json)
name them with the bubbles' background colours. Run from the repository root;
--check only compares."""

import sys

import json

from genfiles import flat_sprite, sync

# Icon name -> flat colour of its placeholder picture.
ICONS = {
    "IconAudio": [0.95, 0.95, 1, 1],
    "QualityIcon": [1, 0.95, 0.85, 1],
    "QualityIconSD": [0.9, 0.9, 0.9, 1],
    "QualityIconHD": [1, 1, 1, 1],
    "IconAccount": [0.9, 1, 0.95, 1],
    "IconRotateSeat": [0.95, 0.9, 1, 1],
    "IconAbout": [0.9, 0.95, 1, 1],
    "ControlsIcon": [1, 0.9, 0.9, 1],
    "IconMono": [0.85, 0.85, 0.95, 1],
    "IconStereo": [0.95, 0.85, 0.85, 1],
    "IconRecentre": [0.85, 0.95, 0.85, 1],
    "MoveSceneIcon": [1, 1, 0.85, 1],
    "SwitchRealityIcon": [0.85, 1, 1, 1],
    "IconSignOut": [1, 0.85, 0.85, 1],
    "IconFeedback": [0.95, 1, 0.9, 1],
    "IconCredits": [1, 0.95, 0.95, 1],
    "IconTAndC": [0.95, 0.95, 0.9, 1],
    "IconCopyright": [0.9, 0.9, 1, 1],
    "IconBuildNo": [0.9, 1, 1, 1],
    "IconInvite": [0.85, 1, 0.9, 1],
    "IconKick": [1, 0.85, 0.9, 1],
}


def main():
    files = {}
    for name, colour in ICONS.items():
        files["resources/UI/Options/%s.sprite" % name] = flat_sprite(colour)
    return sync(files, "gen_options_icons.py")


if __name__ == "__main__":
    sys.exit(main())
