#!/usr/bin/env python3
"""Writes the connections screen: the screen template
(resources/System/ConnectionScreen.json) with its bubble view and list view,
the list's row template, the connecting line, the ambassador circle of a
person bubble and the screen's icons under resources/UI/Connections. Every
bubble is a copy of the bubble template resources/UI/BubbleNode.json and the
list's tab bar a copy of resources/UI/TabBar.json, with their references
moved to their new place. Run from the repository root; --check only
compares."""

import copy
import json
import sys

from genfiles import bubble, flat_sprite, moved, rect, ref, res, sync

TABBAR = json.load(open("resources/UI/TabBar.json"))
ROOT = "/ConnectionScreen"
MENU = ROOT + "/Menu"
BUBBLES = MENU + "/BubbleView"
LIST = MENU + "/ListView"


def place(name, x=0, y=0, w=0, h=0, children=None, active=True):
    node = {"name": name, "components": [rect(w, h, x, y)]}
    if not active:
        node["active"] = False
    if children:
        node["children"] = children
    return node


def image(name, colour, w, h, x=0, y=0, active=True):
    node = {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Image", "fields": {"color": colour, "raycastTarget": False}}]}
    if not active:
        node["active"] = False
    return node


def person_views(path):
    return {"type": "Zorvik.ConnectionScreenPersonViews",
            "fields": {"m_menu": ref(PERSON_MENU),
                       "m_bubbleParent": ref(path + "/Bubbles"),
                       "m_baseLineParent": ref(path + "/BaseLines"),
                       "m_overlayLineParent": ref(path + "/OverlayLines")}}


def view_parts(path):
    # Lines below the bubbles, thin lines above them.
    return [place("BaseLines"), place("Bubbles"), place("OverlayLines")]


ICONS = {
    "DefaultSelfie": [0.6, 0.6, 0.65, 1],
    "IconAvatar": [1, 1, 1, 1],
    "IconHost": [1, 0.84, 0.2, 1],
    "IconSpectate": [0.3, 0.8, 1, 1],
    "IconHaveMail": [1, 1, 1, 1],
    "IconPendingFriend": [1, 1, 1, 1],
    "IconConnections": [1, 1, 1, 1],
    "TabSearch": [1, 1, 1, 1],
    "TabFriends": [1, 1, 1, 1],
    "TabSuggested": [1, 1, 1, 1],
    "TabPending": [1, 1, 1, 1],
    "TabBlocked": [1, 1, 1, 1],
    "TabRandom": [1, 1, 1, 1],
    "Arrow": [1, 1, 1, 1],
    # The person menu's choices.
    "IconDisableRandom": [0.6, 0.6, 0.6, 1],
    "IconEnableRandom": [0.3, 0.8, 0.4, 1],
    "IconSelfMute": [0.9, 0.3, 0.3, 1],
    "IconSelfUnmute": [0.3, 0.8, 0.4, 1],
    "IconBusy": [0.95, 0.6, 0.1, 1],
    "IconOnline": [0.3, 0.8, 0.4, 1],
    "IconJoin": [0.2, 0.6, 0.86, 1],
    "IconInvite": [0.2, 0.6, 0.86, 1],
    "IconKick": [0.9, 0.3, 0.3, 1],
    "IconMakeHost": [1, 0.84, 0.2, 1],
    "IconMessage": [1, 1, 1, 1],
    "IconBlock": [0.9, 0.3, 0.3, 1],
    "IconUnfriend": [0.6, 0.6, 0.6, 1],
    "IconFriend": [0.3, 0.8, 0.4, 1],
    "IconIgnore": [0.6, 0.6, 0.6, 1],
    "IconPublish": [0.61, 0.35, 0.71, 1],
    "IconClose": [1, 1, 1, 1],
    # The selection wheel's developer option of every gesture.
    "IconGestures": [0.95, 0.75, 0.3, 1],
}
PERSON_MENU = MENU + "/PersonMenu"


def bubble_view():
    return {"name": "BubbleView", "active": False,
            "components": [rect(1100, 300), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ConnectionScreenBubbleView",
                            "fields": {"m_connectionScreenViews": ref(BUBBLES),
                                       "m_listViewButton": ref(BUBBLES + "/ListViewButton")}},
                           person_views(BUBBLES)],
            "children": view_parts(BUBBLES) + [bubble("ListViewButton", BUBBLES + "/ListViewButton", 0, -250)]}


def list_view():
    tabs = moved(copy.deepcopy(TABBAR), "/TabBar", LIST + "/TabBar")
    tabs["name"] = "TabBar"
    for c in tabs["components"]:
        if c["type"] == "Zorvik.TabBar":
            c["fields"]["bubbles"] = ref(MENU)
    tabs["components"].append({"type": "Zorvik.ConnectionScreenListTabBar",
                               "fields": {"tabBar": ref(LIST + "/TabBar"),
                                          "tabBarIconSearch": res("UI/Connections/TabSearch"),
                                          "tabBarIconFriends": res("UI/Connections/TabFriends"),
                                          "tabBarIconFriendsOfFriends": res("UI/Connections/TabSuggested"),
                                          "tabBarIconPending": res("UI/Connections/TabPending"),
                                          "tabBarIconBlocked": res("UI/Connections/TabBlocked"),
                                          "tabBarIconRandom": res("UI/Connections/TabRandom")}})
    session = {"name": "SessionName",
               "components": [rect(500, 40, 250, 380), {"type": "Engine.RichTextLabel", "fields": {"text": "", "fontSize": 24}}]}
    return {"name": "ListView", "active": False,
            "components": [rect(1100, 800), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ConnectionScreenListView",
                            "fields": {"m_connectionScreenViews": ref(LIST),
                                       "m_tabBar": ref(LIST + "/TabBar"),
                                       "m_bubbleViewButton": ref(LIST + "/BubbleViewButton"),
                                       "m_listEntry": res("UI/Connections/ListEntry"),
                                       "m_listParent": ref(LIST + "/Rows"),
                                       "sliderTransform": ref(LIST + "/SliderPlace"),
                                       "m_sessionName": ref(LIST + "/SessionName")}},
                           person_views(LIST)],
            "children": view_parts(LIST) + [tabs, place("Rows", -250, 0, 500, 600), place("SliderPlace", 20, 0),
                                            session, bubble("BubbleViewButton", LIST + "/BubbleViewButton", -250, -380)]}


def person_menu():
    # A pane of its own above the views: the header bubble moves up from the
    # chosen bubble, the grid of choices sits below it.
    icons = {"iconDisableRandom": "IconDisableRandom", "iconEnableRandom": "IconEnableRandom",
             "iconSelfMute": "IconSelfMute", "iconSelfUnmute": "IconSelfUnmute", "iconBusy": "IconBusy",
             "iconOnline": "IconOnline", "iconJoin": "IconJoin", "iconSpectate": "IconSpectate",
             "iconInvite": "IconInvite", "iconKick": "IconKick", "iconMakeHost": "IconMakeHost",
             "iconMessage": "IconMessage", "iconBlock": "IconBlock", "iconUnfriend": "IconUnfriend",
             "iconFriend": "IconFriend", "iconIgnore": "IconIgnore", "iconPublish": "IconPublish",
             "iconClose": "IconClose"}
    fields = {"nodeUI": ref(MENU), "m_headerParent": ref(PERSON_MENU + "/Header"),
              "m_gridParent": ref(PERSON_MENU + "/GridParent"), "m_headerAnimator": ref(PERSON_MENU + "/Header"),
              "m_profileCardTemplateOrbiq2": res("UI/Connections/ProfileCard"),
              "m_profileCardTemplate": res("UI/Connections/ProfileCard")}
    for field, name in icons.items():
        fields[field] = res("UI/Connections/" + name)
    header = {"name": "Header",
              "components": [rect(0, 0), {"type": "Engine.CanvasGroup"},
                             {"type": "Zorvik.UIPaneAnimator",
                              "fields": {"m_animationTime": 0.25, "m_animatePosition": True,
                                         "m_panelToAnimate": ref(PERSON_MENU + "/Header"),
                                         "m_autoEnableDisable": False}}]}
    return {"name": "PersonMenu", "active": False,
            "components": [rect(1100, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator",
                            "fields": {"m_animationTime": 0.25, "m_alphaCanvas": ref(PERSON_MENU),
                                       "m_haveBackButton": False, "m_haveCloseButton": False,
                                       "isModal": True, "modalAlpha": 0.3}},
                           {"type": "Zorvik.ConnectionScreenPersonMenu", "fields": fields}],
            "children": [header, place("GridParent")]}


def screen():
    return {"name": "ConnectionScreen", "active": False,
            "components": [{"type": "Zorvik.ConnectionScreenUI",
                            "fields": {"m_bubblesView": ref(BUBBLES), "m_listView": ref(LIST), "m_nodeUI": ref(MENU)}},
                           {"type": "Zorvik.ConnectionScreenSelfie",
                            "fields": {"defaultSelfie": res("UI/Connections/DefaultSelfie")}},
                           {"type": "Zorvik.ConnectionScreenSmudges",
                            "fields": {"m_pendingFriend": ref(ROOT + "/PendingFriend"),
                                       "m_unreadMail": ref(ROOT + "/UnreadMail")}},
                           {"type": "Zorvik.ConnectionScreenTabBar",
                            "fields": {"tabBarIconConnections": res("UI/Connections/IconConnections"),
                                       "tabBarColourConnections": [0.2, 0.6, 0.86, 1]}}],
            "children": [
                {"name": "Menu",
                 "components": [rect(1200, 800), {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 5}},
                                # Before the user's head, as the main menu stands: a
                                # world-space canvas left where it is built would stand
                                # at the world's origin, out of a seated headset's view.
                                {"type": "Zorvik.InViewPane"},
                                {"type": "Engine.CanvasGroup"},
                                {"type": "Zorvik.NodeUI",
                                 "fields": {"nodes": ref(MENU + "/Nodes"), "overlayLines": ref(MENU + "/OverlayLines"),
                                            "grids": ref(MENU + "/Grids"), "mesh": ref(MENU + "/Bounds")}}],
                 "children": [{"name": "Bounds", "components": [{"type": "Engine.MeshFilter", "fields": {"sharedMesh": {"builtin": "Quad"}}},
                                                                {"type": "Engine.MeshCollider"}]},
                              place("Grids"), place("Nodes"), place("OverlayLines"), bubble_view(), list_view(),
                              person_menu()]},
                image("PendingFriend", [0.91, 0.3, 0.24, 1], 16, 16, 560, 380, active=False),
                image("UnreadMail", [0.91, 0.3, 0.24, 1], 16, 16, 580, 380, active=False)]}


def list_entry():
    root = "/ListEntry"
    return {"name": "ListEntry",
            "components": [rect(500, 90),
                           {"type": "Zorvik.ConnectionScreenListEntry",
                            "fields": {"m_ListEntry": ref(root + "/Row"), "m_User": ref(root + "/User"),
                                       "m_Online": ref(root + "/Online"), "m_barImage": ref(root + "/Bar"),
                                       "m_messagePip": ref(root + "/MessagePip"), "m_arrowImage": ref(root + "/Arrow")}}],
            "children": [image("Bar", [1, 1, 1, 1], 460, 80),
                         bubble("Row", root + "/Row", 40, 0),
                         bubble("User", root + "/User", -200, 0),
                         bubble("Online", root + "/Online", -150, -25),
                         image("MessagePip", [0.91, 0.3, 0.24, 1], 16, 16, -160, 30, active=False),
                         image("Arrow", [1, 1, 1, 1], 20, 20, 240, 0, active=False)]}


def connecting_line():
    return {"name": "ConnectingLine",
            "components": [rect(0, 0), {"type": "Engine.Image", "fields": {"color": [1, 1, 1, 0], "raycastTarget": False}}]}


def ambassador_circle():
    root = "/AmbassadorCircle"
    label = {"name": "Label", "active": False, "components": [rect(160, 24, 0, -70)],
             "children": [{"name": "Text", "components": [rect(160, 24), {"type": "Engine.RichTextLabel", "fields": {"text": "", "fontSize": 14}}]}]}
    return {"name": "AmbassadorCircle",
            "components": [rect(100, 100),
                           {"type": "Zorvik.AmbassadorInformation",
                            "fields": {"m_label": ref(root + "/Label"), "m_labelText": ref(root + "/Label/Text"),
                                       "m_ambassadorDecoration": ref(root + "/Ambassador"),
                                       "m_metDecoration": ref(root + "/Met")}}],
            "children": [image("Ambassador", [0.95, 0.77, 0.06, 1], 104, 104, active=False),
                         image("Met", [0.61, 0.35, 0.71, 1], 104, 104, active=False), label]}


def files():
    dump = lambda o: json.dumps(o, indent=1) + "\n"
    out = {"resources/System/ConnectionScreen.json": dump(screen()),
           "resources/UI/Connections/ListEntry.json": dump(list_entry()),
           "resources/UI/Connections/ConnectingLine.json": dump(connecting_line()),
           "resources/UI/Connections/AmbassadorCircle.json": dump(ambassador_circle())}
    for name, colour in ICONS.items():
        out["resources/UI/Connections/%s.sprite" % name] = flat_sprite(colour)
    return out


def main():
    sys.exit(sync(files(), "gen_connection_screen.py"))


main()
