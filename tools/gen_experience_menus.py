#!/usr/bin/env python3
"""Writes the experience selector's template (resources/System/ExperienceSelector.json:
its bubble UI and the menu component), the destination bubble its grid is made
of (resources/UI/DestinationNode.json: the bubble template with the featured
marker) and the placeholder pictures of the destination frame and of the avatar
level's bubbles. Run from the repository root; --check only compares."""

import copy
import json
import sys

from genfiles import flat_sprite, moved, node_ui, node_ui_children, rect, ref, sync

ROOT = "/ExperienceSelector"
NODE = "/DestinationNode"

# Sprite resource -> flat colour of its placeholder picture.
SPRITES = {
    "resources/UI/Destinations/DestinationFrame.sprite": [1, 1, 1, 1],
    "resources/UI/Destinations/Featured.sprite": [1, 0.84, 0.2, 1],
    "resources/UI/AvatarMenu/SelfieIcon.sprite": [1, 1, 1, 1],
    "resources/UI/AvatarMenu/Selfie360Icon.sprite": [0.95, 0.95, 1, 1],
    "resources/UI/AvatarMenu/EditAvatarIcon.sprite": [1, 0.95, 0.9, 1],
}


def selector():
    return {
        "name": "ExperienceSelector",
        "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [1000, 800]}},
            {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 9}},
            {"type": "Engine.CanvasGroup"},
            node_ui(ROOT),
            {"type": "Zorvik.InViewPane"},
            {"type": "Zorvik.ExperiencesMenu", "fields": {"m_bubbles": ref(ROOT),
                                                          "m_gridItem": {"resource": "UI/DestinationNode"}}},
        ],
        "children": node_ui_children(),
    }


def destination_node():
    """The bubble template with a featured marker in its corner, hidden until the item is featured."""
    node = moved(copy.deepcopy(json.load(open("resources/UI/BubbleNode.json"))), "/BubbleNode", NODE)
    node["name"] = "DestinationNode"
    node["components"].append({"type": "Zorvik.ContentLibraryFeatured", "fields": {"m_featured": ref(NODE + "/Featured")}})
    node["children"].append({"name": "Featured", "active": False,
                             "components": [rect(28, 28, 70, 38),
                                            {"type": "Engine.Image", "fields": {
                                                "raycastTarget": False,
                                                "sprite": {"resource": "UI/Destinations/Featured"}}}]})
    return node


def main():
    files = {
        "resources/System/ExperienceSelector.json": json.dumps(selector(), indent=1) + "\n",
        "resources/UI/DestinationNode.json": json.dumps(destination_node(), indent=1) + "\n",
    }
    for path, colour in SPRITES.items():
        files[path] = flat_sprite(colour)
    return sync(files, "gen_experience_menus.py")


if __name__ == "__main__":
    sys.exit(main())
