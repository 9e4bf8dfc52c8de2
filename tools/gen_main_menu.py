#!/usr/bin/env python3
"""Writes the main bubble menu's template (resources/System/SystemBubbleMenu.json:
its bubble UI, placement, pane animator and canvas) and the icons of its bubbles and
status toggles under resources/UI/Menu. Run from the repository root;
--check only compares."""

import json
import sys

from genfiles import flat_sprite, node_ui, node_ui_children, ref, sync

ROOT = "/SystemBubbleMenu"

# Icon name -> flat colour of its placeholder picture.
ICONS = {
    "IconExperiences": [0.95, 0.95, 0.95, 1],
    "IconTheatres": [0.95, 0.9, 0.8, 1],
    "IconOptions": [0.9, 0.9, 0.95, 1],
    "IconLeave": [1, 0.85, 0.85, 1],
    "IconContentLibrary": [0.9, 0.95, 1, 1],
    "IconRecord": [1, 0.3, 0.3, 1],
    "IconStopRecord": [1, 1, 1, 1],
    "OnlineIcon": [1, 1, 1, 1],
    "BusyIcon": [1, 0.95, 0.85, 1],
    "MuteIcon": [0.95, 1, 0.95, 1],
    "RandomIcon": [0.95, 0.9, 1, 1],
    "PersonalShield": [0.9, 1, 1, 1],
}


def menu():
    return {
        "name": "SystemBubbleMenu",
        "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [1000, 800]}},
            {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 9}},
            {"type": "Engine.CanvasGroup"},
            node_ui(ROOT),
            # The panes' one placement: flat on the phone's screen; on a
            # headset the menu's own place, farther and larger than the other
            # panes, turned to face the user as they are (unturned, a user
            # seated away from the world's forward saw it edge-on).
            {"type": "Zorvik.InViewPane", "fields": {"m_distance": 1.7, "m_stereoScale": 0.005}},
            {"type": "Zorvik.UIPaneAnimator", "fields": {"m_animationTime": 0.3, "m_haveBackButton": False}},
            {"type": "Zorvik.SystemBubbleMenu", "fields": {"m_bubbles2": ref(ROOT), "Animator": ref(ROOT), "Canvas": ref(ROOT)}},
        ],
        "children": node_ui_children(),
    }


def main():
    files = {"resources/System/SystemBubbleMenu.json": json.dumps(menu(), indent=1) + "\n"}
    for name, colour in ICONS.items():
        files["resources/UI/Menu/%s.sprite" % name] = flat_sprite(colour)
    return sync(files, "gen_main_menu.py")


if __name__ == "__main__":
    sys.exit(main())
