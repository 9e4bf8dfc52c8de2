#!/usr/bin/env python3
"""Writes the widget templates (box, sliders, tick box, pips) of resources/UI
from the bubble template resources/UI/BubbleNode.json: every bubble inside a
widget is a copy of that bubble with its references moved to its new place.
Run from the repository root after changing the bubble template."""

import copy
import json

from genfiles import moved, rect, ref

BUBBLE = json.load(open("resources/UI/BubbleNode.json"))


def bubble(name, path, title="", active=True):
    """A copy of the bubble template named `name` at `path` (its own path)."""
    b = moved(copy.deepcopy(BUBBLE), "/BubbleNode", path)
    b["name"] = name
    if not active:
        b["active"] = False
    for child in b["children"][0]["children"]:
        if child["name"] == "Title":
            for c in child["components"]:
                if c["type"] == "Engine.RichTextLabel":
                    c["fields"]["text"] = title
    return b


def label(name, text, w, h, y=0, active=True):
    node = {"name": name, "components": [rect(w, h, 0, y),
                                          {"type": "Engine.RichTextLabel", "fields": {"text": text, "fontSize": 20}}]}
    if not active:
        node["active"] = False
    return node


# The message ids of the credits, in display order.
CREDITS = ["Menu_CreditsTop", "Menu_CreditsProduction", "Menu_CreditsProgramming", "Menu_CreditsArt",
           "Menu_CreditsAudio", "Menu_CreditsQA", "Menu_CreditsThirdParty", "Menu_CreditsThanks", "Menu_CreditsTM"]


def credits(path):
    """The credits content: its text is filled from the listed messages each time it shows."""
    node = label("Content0", "", 460, 220, 40, active=False)
    node["components"].append({"type": "Zorvik.CreditsHandler", "fields": {"enumsToFind": CREDITS}})
    return node


def new_host(path):
    """The "new host" content: the spectator count and the session's two spectate settings as rows."""
    def text(name, w, x, y):
        node = label(name, "", w, 40, y)
        node["components"][0] = rect(w, 40, x, y)
        return node
    return {"name": "Content3", "active": False,
            "components": [rect(460, 220, 0, 40),
                           {"type": "Zorvik.NewHostBox",
                            "fields": {"entrycontainer1": ref(path + "/Entries"), "bubble": ref(path + "/Bubble"),
                                       "m_tick": {"resource": "UI/TickIcon"},
                                       "spectateCount": ref(path + "/SpectateCount"),
                                       "friendOption": ref(path + "/FriendOption"),
                                       "permOption": ref(path + "/PermOption"), "rowheight": 38}}],
            "children": [bubble("Bubble", path + "/Bubble"),
                         text("SpectateCount", 80, 0, 70),
                         {"name": "Entries", "components": [rect(400, 80, -40, 10)]},
                         text("FriendOption", 80, 170, 10),
                         text("PermOption", 80, 170, -28)]}


def box():
    root = "/Box"
    frame = bubble("Box", root)
    frame["components"][0] = rect(500, 325)
    answers = [("Next", "nextButton", "NEXT"), ("Skip", "skipButton", "SKIP"), ("No", "noButton", "NO"),
               ("Yes", "yesButton", "YES"), ("Cancel", "cancelButton", "CANCEL"), ("OK", "OKButton", "OK"),
               ("Continue", "continueButton", "CONTINUE"), ("Quit", "quitButton", "QUIT")]
    contents = [label("Content%d" % i, "", 460, 220, 40, active=False) for i in range(4)]
    contents[0] = credits(root + "/Content0")
    contents[3] = new_host(root + "/Content3")
    fields = {field: ref(root + "/" + name) for name, field, _ in answers}
    fields.update({
        "box": ref(root),
        "objects": [ref(root + "/Content%d" % i) for i in range(4)],
        "m_defaultText": ref(root + "/Text"),
        "positionInFrontOfAvatar": ref(root),
        "buttonY": -20, "buttonHeight": 30, "buttonSize": [90, 50], "buttonSizeLong": [105, 50],
    })
    frame["components"] += [{"type": "Zorvik.VRBox", "fields": fields},
                            {"type": "Zorvik.PositionInFrontOfAvatar", "enabled": False}]
    frame["children"] += [label("Text", "", 460, 220, 40)] + contents
    frame["children"] += [bubble(name, root + "/" + name, title, active=False) for name, _, title in answers]
    return frame


def slider(name):
    root = "/" + name
    thumb = {"name": "Thumb", "active": False,
             "components": [rect(240, 40),
                            {"type": "Zorvik.SliderThumb", "enabled": False,
                             "fields": {"thumb": ref(root + "/Thumb/Knob"), "thumbBackground": ref(root + "/Thumb/Track"),
                                        "thumbImage": ref(root + "/Thumb/Knob"),
                                        "thumbBackgroundImage": ref(root + "/Thumb/Track"), "minThumbSize": 65}}],
             "children": [{"name": "Track", "components": [rect(40, 240), {"type": "Engine.Image"}]},
                          {"name": "Knob", "components": [rect(40, 65), {"type": "Engine.Image"}]}]}
    pips = {"name": "Pips", "active": False,
            "components": [rect(240, 70), {"type": "Zorvik.SliderPips", "enabled": False,
                                           "fields": {"whitePipsInstance": {"resource": "UI/WhitePips"},
                                                      "blackPipsInstance": {"resource": "UI/BlackPips"}}}]}
    return {"name": name,
            "components": [rect(360, 112),
                           {"type": "Zorvik.VRSlider",
                            "fields": {"downButton": ref(root + "/Down"), "upButton": ref(root + "/Up"), "size": 360,
                                       "min": 0, "max": 100, "startRatePerSecond": 20, "finalRatePerSecond": 20,
                                       "timeToFinalRate": 3}}],
            "children": [bubble("Down", root + "/Down", "-"), bubble("Up", root + "/Up", "+"), pips, thumb]}


def tickbox():
    root = "/TickBox"
    return {"name": "TickBox",
            "components": [rect(400, 120), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.OptionTickbox",
                            "fields": {"OptionImage": ref(root + "/Image"), "OptionTitle": ref(root + "/Title"),
                                       "itemTemplate": {"resource": "UI/BubbleNode"}, "canvasGroup": ref(root),
                                       "entries": ref(root + "/Entries"), "entryStartPosX": 100, "spacing": 50,
                                       "bubbleType": 11}}],
            "children": [{"name": "Image", "active": False, "components": [rect(60, 60, -160, 0), {"type": "Engine.Image"}]},
                         label("Title", "", 300, 40, 40),
                         {"name": "Entries", "components": [rect(400, 80)]}]}


def pip(name, colour):
    return {"name": name, "components": [rect(35, 70), {"type": "Engine.Image", "fields": {"color": colour}}]}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


write("resources/UI/Box.json", box())
write("resources/UI/Slider.json", slider("Slider"))
write("resources/UI/VideoVolumeSlider.json", slider("VideoVolumeSlider"))
write("resources/UI/TickBox.json", tickbox())
write("resources/UI/WhitePips.json", pip("WhitePips", [1, 1, 1, 1]))
write("resources/UI/BlackPips.json", pip("BlackPips", [0, 0, 0, 1]))
