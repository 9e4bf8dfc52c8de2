#!/usr/bin/env python3
"""Writes the avatar editor's option bubble template
(resources/UI/AvatarEditor/CustomisationOption.json) and the plain sprites of
the options and edit screens under resources/UI/AvatarEditor. The option is a
copy of the bubble template resources/UI/BubbleNode.json under an "Option"
root, its icon background inside a "Mask" and its badge holding a text for
the count of new items. Run from the repository root; --check only compares."""

import copy
import json
import sys

from genfiles import flat_sprite, moved, rect, sync

BUBBLE = json.load(open("resources/UI/BubbleNode.json"))
ROOT = "/CustomisationOption"
PATH = ROOT + "/OptionBubble"

SPRITES = {
    "StyleIcon": [0.9, 0.9, 0.9, 1],
    "ColorIcon": [0.95, 0.6, 0.2, 1],
    "PatternIcon": [0.5, 0.7, 0.9, 1],
    "OptionalIcon": [0.8, 0.8, 0.5, 1],
    "OptionCollapsed": [0.3, 0.3, 0.35, 1],
    "OptionExpanded": [0.35, 0.35, 0.4, 1],
    "SliderBackground": [0.2, 0.2, 0.2, 1],
    "SliderPip": [1, 1, 1, 1],
    "SliderPipGrey": [0.55, 0.55, 0.55, 1],
    "ArrowFramed": [1, 1, 1, 1],
    "ColorWheelIcon": [0.9, 0.4, 0.7, 1],
    "OptionsBody": [0.4, 0.7, 0.5, 1],
    "OptionsOutfit": [0.7, 0.5, 0.4, 1],
    "RandomOutfit": [0.6, 0.4, 0.8, 1],
    "RandomBody": [0.4, 0.6, 0.8, 1],
    "SkinColor": [0.85, 0.65, 0.5, 1],
    "LashesOn": [0.2, 0.2, 0.25, 1],
    "LashesOff": [0.75, 0.75, 0.8, 1],
    "EyebrowShape": [0.45, 0.3, 0.2, 1],
    "StubbleOn": [0.3, 0.25, 0.2, 1],
    "StubbleOff": [0.8, 0.75, 0.7, 1],
    "HatAddition": [0.5, 0.6, 0.3, 1],
    "LensChange": [0.6, 0.8, 0.95, 1],
    "ShadesChange": [0.15, 0.15, 0.2, 1],
    "NoGlasses": [0.95, 0.95, 0.95, 1],
}


def option():
    b = moved(copy.deepcopy(BUBBLE), "/BubbleNode", PATH)
    b["name"] = "OptionBubble"
    scaler = b["children"][0]
    kids = scaler["children"]
    icon_bg = next(c for c in kids if c["name"] == "IconBG")
    kids.remove(icon_bg)
    mask = {"name": "Mask", "components": [rect(150, 30), {"type": "Engine.Image", "fields": {"raycastTarget": False}}],
            "children": [icon_bg]}
    kids.insert(1, mask)
    badge = next(c for c in kids if c["name"] == "Badge")
    badge["children"] = [{"name": "BadgeText",
                          "components": [rect(50, 40), {"type": "Engine.RichTextLabel",
                                                        "fields": {"text": "", "fontSize": 28, "alignment": 514}}]}]
    bubble = next(c for c in b["components"] if c["type"] == "Zorvik.BubbleNode2")
    bubble["fields"]["iconBG"] = {"ref": PATH + "/Scaler/Mask/IconBG"}
    return {"name": "CustomisationOption", "components": [rect(0, 0)], "children": [b]}


def files():
    out = {"resources/UI/AvatarEditor/CustomisationOption.json": json.dumps(option(), indent=1) + "\n"}
    for name, colour in SPRITES.items():
        out["resources/UI/AvatarEditor/%s.sprite" % name] = flat_sprite(colour)
    return out


def main():
    sys.exit(sync(files(), "gen_avatar_editor_ui.py"))


main()
