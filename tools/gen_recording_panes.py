#!/usr/bin/env python3
"""Writes the session-recording panes: the recording screen
(resources/System/RecordingScreen.json) and the record dialog with its publish
options (record_dialog(), a pane of the library screen that
tools/gen_library_screen.py writes), with their icons under
resources/UI/Recording. Every bubble is a copy of the
bubble template resources/UI/BubbleNode.json with its references moved to its
new place. Run from the repository root; --check only compares."""

import json
import sys

from genfiles import bubble, flat_sprite, rect, ref, res, sync


def text(name, value, y, x=0, w=380, h=36):
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": value, "fontSize": 20}}]}


def place(name, x, y, w=200, h=60):
    return {"name": name, "components": [rect(w, h, x, y)]}


ICONS = {
    "StartRecord": [0.85, 0.15, 0.15, 1],
    "StopRecord": [0.9, 0.9, 0.9, 1],
    "Upload": [0.2, 0.5, 0.9, 1],
    "Keep": [0.4, 0.7, 0.4, 1],
    "Discard": [0.6, 0.2, 0.2, 1],
    "Time": [0.9, 0.8, 0.3, 1],
}


def recording_screen():
    root = "/RecordingScreen"
    return {"name": "RecordingScreen",
            # Its own canvas with the panes' one placement: flat on the
            # phone's screen, before a headset's head. The system menu's
            # canvas it is made on stands in the world, unplaced.
            "components": [rect(600, 420),
                           {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 9}},
                           {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.InViewPane"},
                           {"type": "Zorvik.RecordingScreen",
                            "fields": {"m_storageParent": ref(root + "/Storage"),
                                       "tickImage": res("UI/TickIcon"),
                                       "tickboxTransform": ref(root + "/Option"),
                                       "recbubble": ref(root + "/RecBubble"),
                                       "reciconbubble": ref(root + "/RecIconBubble"),
                                       "CloudStorageMemory": ref(root + "/Storage/CloudStorageMemory"),
                                       "CloudStorageTime": ref(root + "/Storage/CloudStorageTime"),
                                       "LocalStorageMemory": ref(root + "/Storage/LocalStorageMemory"),
                                       "LocalStorageTime": ref(root + "/Storage/LocalStorageTime"),
                                       "StartRecord": res("UI/Recording/StartRecord"),
                                       "StopRecord": res("UI/Recording/StopRecord")}}],
            "children": [{"name": "Storage", "components": [rect(560, 200, 0, 80)],
                          "children": [text("CloudCaption", "Library space", 75, -140, 260),
                                       text("CloudStorageMemory", "", 40, -140, 260),
                                       text("CloudStorageTime", "", 5, -140, 260),
                                       text("LocalCaption", "Device space", 75, 140, 260),
                                       text("LocalStorageMemory", "", 40, 140, 260),
                                       text("LocalStorageTime", "", 5, 140, 260)]},
                         place("Option", 0, -40, 400, 60),
                         text("OptionCaption", "Stop when the library is full", -80),
                         bubble("RecIconBubble", root + "/RecIconBubble", -120, -150),
                         bubble("RecBubble", root + "/RecBubble", 60, -150)]}


def record_dialog(root):
    """The record dialog pane under the library screen at root."""
    dialog = root + "/RecordDialog"
    publish = dialog + "/CanPublish"
    return {
                "name": "RecordDialog", "active": False,
                "components": [rect(700, 500), {"type": "Engine.CanvasGroup"},
                               {"type": "Zorvik.RecordDialog",
                                "fields": {"m_thumbnail": ref(dialog + "/Thumbnail"),
                                           "m_canPublishDialog": ref(publish),
                                           "m_gridParent": ref(dialog + "/Choices"),
                                           "m_sizeIcon": ref(dialog + "/SizeIcon"),
                                           "m_timeIcon": res("UI/Recording/Time"),
                                           "m_menuUpload": res("UI/Recording/Upload"),
                                           "m_menuClose": res("UI/Recording/Keep"),
                                           "m_menuDelete": res("UI/Recording/Discard"),
                                           "m_filename": ref(dialog + "/Filename"),
                                           "m_original": ref(dialog + "/Length"),
                                           "m_memory": ref(dialog + "/Memory"),
                                           "m_type": ref(dialog + "/Type")}}],
                "children": [bubble("Thumbnail", dialog + "/Thumbnail", -200, 100),
                             {"name": "SizeIcon", "components": [rect(40, 40, 20, 150), {"type": "Engine.Image"}]},
                             text("Filename", "", 150, 150),
                             text("Length", "", 110, 150),
                             text("Type", "", 70, 150),
                             text("Memory", "", 30, 150),
                             # The layer the choices grid goes on; the dialog puts
                             # the grid 150 below its middle (its m_menuPos).
                             place("Choices", 0, 0, 700, 500),
                             {"name": "CanPublish", "active": False,
                              "components": [rect(500, 300), {"type": "Engine.CanvasGroup"},
                                             {"type": "Zorvik.CanPublish",
                                              "fields": {"m_tickBox1Transform": ref(publish + "/NotPublished"),
                                                         "m_tickBox2Transform": ref(publish + "/Published"),
                                                         "m_OK": ref(publish + "/OK"),
                                                         "m_tick": res("UI/TickIcon")}}],
                              "children": [place("NotPublished", -100, 40),
                                           text("NotPublishedCaption", "Not published", 0, -100, 200),
                                           place("Published", 100, 40),
                                           text("PublishedCaption", "Published", 0, 100, 200),
                                           bubble("OK", publish + "/OK", 0, -100)]}]}


def files():
    out = {"resources/System/RecordingScreen.json": json.dumps(recording_screen(), indent=1) + "\n"}
    for name, colour in ICONS.items():
        out["resources/UI/Recording/%s.sprite" % name] = flat_sprite(colour)
    return out


def main():
    sys.exit(sync(files(), "gen_recording_panes.py"))


if __name__ == "__main__":
    main()
