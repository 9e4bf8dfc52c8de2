#!/usr/bin/env python3
"""Writes the profile card that the person menu shows beside a person
(resources/UI/Connections/ProfileCard.json): the user's own layout and
another person's, the interests and languages chooser, the spectate settings
panel and the info box, with the card's icons under resources/UI/Connections.
Every bubble is a copy of the bubble template resources/UI/BubbleNode.json
with its references moved to its new place. Run from the repository root;
--check only compares."""

import json
import sys

from genfiles import bubble, flat_sprite, rect, ref, res, sync

ROOT = "/ProfileCard"


def text(name, x, y, w=220, h=30, size=18, value=""):
    return {"name": name, "components": [rect(w, h, x, y),
                                         {"type": "Engine.RichTextLabel", "fields": {"text": value, "fontSize": size}}]}


def place(name, x=0, y=0, w=0, h=0, children=None, extra=None, active=True):
    node = {"name": name, "components": [rect(w, h, x, y)] + (extra or [])}
    if not active:
        node["active"] = False
    if children:
        node["children"] = children
    return node


def layout(name, own):
    path = ROOT + "/" + name
    fields = {"m_locationText": ref(path + "/Location"),
              "m_interestsText": ref(path + "/Interests"), "m_interestsButton": ref(path + "/InterestsButton"),
              "m_languagesText": ref(path + "/Languages"), "m_languagesButton": ref(path + "/LanguagesButton"),
              "m_aboutText": ref(path + "/About"), "m_aboutButton": ref(path + "/AboutButton"),
              "m_watchingGroup": ref(path + "/Watching"), "m_watchingText": ref(path + "/Watching/Text")}
    children = [text("Location", 0, 150, 320),
                text("Interests", 20, 90), bubble("InterestsButton", path + "/InterestsButton", -130, 90),
                text("Languages", 20, 40), bubble("LanguagesButton", path + "/LanguagesButton", -130, 40),
                text("About", 20, -20, 220, 80), bubble("AboutButton", path + "/AboutButton", -130, -20),
                place("Watching", 0, -110, 320, 30, [text("Text", 0, 0, 320)],
                      [{"type": "Engine.CanvasGroup"}])]
    if own:
        fields.update({"m_spectatorsGroup": ref(path + "/Spectators"),
                       "m_spectatorsText": ref(path + "/Spectators/Text"),
                       "m_spectatorsButton": ref(path + "/Spectators/Button")})
        children.append(place("Spectators", 0, -160, 320, 40,
                              [text("Text", 20, 0), bubble("Button", path + "/Spectators/Button", -130, 0)],
                              [{"type": "Engine.CanvasGroup"}]))
    return place(name, 0, 0, 360, 400, children,
                 [{"type": "Engine.Image", "fields": {"color": [0.1, 0.1, 0.15, 0.85], "raycastTarget": False}},
                  {"type": "Zorvik.PreferenceCard", "fields": fields}], active=False)


def chooser():
    path = ROOT + "/Chooser"
    return place("Chooser", 420, 0, 360, 420,
                 [bubble("Close", path + "/Close", 160, 190), text("Header", 0, 190, 260, 30, 20),
                  {"name": "Icon", "components": [rect(40, 40, -150, 190), {"type": "Engine.Image"}]},
                  place("List", 0, 0, 300, 360), place("SliderPlace", 170, 0)],
                 [{"type": "Engine.Image", "fields": {"color": [0.1, 0.1, 0.15, 0.85], "raycastTarget": False}},
                  {"type": "Zorvik.PlayerPreferenceCard",
                   "fields": {"m_closeButton": ref(path + "/Close"), "m_header": ref(path + "/Header"),
                              "m_icon": ref(path + "/Icon"), "m_listContainer": ref(path + "/List"),
                              "m_sliderPlacement": ref(path + "/SliderPlace"), "m_tickSprite": res("UI/TickIcon"),
                              "m_Xpos": -120}}], active=False)


def spectate_panel():
    path = ROOT + "/SpectatePanel"
    return place("SpectatePanel", 237, 10, 300, 135,
                 [bubble("Close", path + "/Close", 130, 40), place("List", 0, 0, 280, 120),
                  bubble("Info", path + "/Info", 130, -40)],
                 [{"type": "Engine.Image", "fields": {"color": [0.1, 0.1, 0.15, 0.9], "raycastTarget": False}},
                  {"type": "Zorvik.SpectatePreferences",
                   "fields": {"m_closeButton": ref(path + "/Close"), "m_infoButton": ref(path + "/Info"),
                              "m_listContainer": ref(path + "/List"), "m_tickSprite": res("UI/TickIcon")}}],
                 active=False)


def info_box():
    path = ROOT + "/InfoBox"
    return place("InfoBox", 0, 0, 360, 200,
                 [place("Card", 0, 0, 340, 180,
                        [{"name": "Text", "components": [rect(320, 160), {"type": "Engine.Text",
                                                                        "fields": {"text": "", "fontSize": 18}}]}]),
                  bubble("Close", path + "/Close", 170, 90)],
                 [{"type": "Zorvik.AutoResizeTextBox",
                   "fields": {"m_closeButton": ref(path + "/Close"), "m_text": ref(path + "/Card/Text"),
                              "m_card": ref(path + "/Card")}}], active=False)


def card():
    return place("ProfileCard", 420, 0, 800, 500,
                 [layout("MyCard", True), layout("TheirCard", False), chooser(), spectate_panel(), info_box()],
                 [{"type": "Zorvik.PlayerPreferences",
                   "fields": {"m_myCard": ref(ROOT + "/MyCard"), "m_theirCard": ref(ROOT + "/TheirCard"),
                              "m_chooser": ref(ROOT + "/Chooser"), "m_spectatePanel": ref(ROOT + "/SpectatePanel"),
                              "m_infoBox": ref(ROOT + "/InfoBox"),
                              "m_interestsIcon": res("UI/Connections/IconInterests"),
                              "m_languagesIcon": res("UI/Connections/IconLanguages")}}])


ICONS = {"IconInterests": [0.95, 0.6, 0.2, 1], "IconLanguages": [0.3, 0.75, 0.5, 1]}


def files():
    out = {"resources/UI/Connections/ProfileCard.json": json.dumps(card(), indent=1) + "\n"}
    for name, colour in ICONS.items():
        out["resources/UI/Connections/%s.sprite" % name] = flat_sprite(colour)
    return out


def main():
    sys.exit(sync(files(), "gen_profile_card.py"))


main()
