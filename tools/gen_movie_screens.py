#!/usr/bin/env python3
"""Writes the theatre's movie screens: the movie menu (resources/System/MovieMenu.json)
with its close bubble, the grid item "MovieTemplateGridItem", the content info
screen "MovieContentPreview", the loading screen "MovieLoadingScreen", the error
popup "VideoError" and the playback controls "PlaybackControls" (each a top-level
resource), with their icons under resources/UI/Movies and the controls' shared
material. Bubbles are copies of resources/UI/BubbleNode.json with their references
moved to their new place. Run from the repository root; --check only compares."""

import copy
import json
import sys

from genfiles import bubble, flat_sprite, moved, node_ui, node_ui_children, rect, ref, res, sync


def text(name, value, x=0, y=0, w=380, h=36, size=20, active=True):
    node = {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": value, "fontSize": size, "supportRichText": True}}]}
    if not active:
        node["active"] = False
    return node


def image(name, x, y, w, h, sprite=None, colour=None, active=True):
    fields = {}
    if sprite:
        fields["sprite"] = res(sprite)
    if colour:
        fields["color"] = colour
    node = {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Image", "fields": fields}]}
    if not active:
        node["active"] = False
    return node


def place(name, x, y, w, h, children=(), active=True, extra=()):
    node = {"name": name, "components": [rect(w, h, x, y)] + list(extra), "children": list(children)}
    if not active:
        node["active"] = False
    return node


ICONS = {
    "Movie360": [0.95, 0.95, 0.95, 1],
    "BrowseVideos": [0.2, 0.55, 0.9, 1],
    "Play": [0.3, 0.8, 0.4, 1],
    "Pause": [0.9, 0.9, 0.9, 1],
    "Rewind": [0.8, 0.8, 0.8, 1],
    "Forward": [0.8, 0.8, 0.8, 1],
    "Stop": [0.85, 0.25, 0.2, 1],
    "Retry": [0.95, 0.7, 0.2, 1],
    "Volume": [0.7, 0.7, 0.9, 1],
    "Spinner": [1, 1, 1, 1],
    "ComfortDefault": [0.8, 0.8, 0.8, 1],
    "ComfortComfortable": [0.3, 0.8, 0.4, 1],
    "ComfortModerate": [0.95, 0.75, 0.2, 1],
    "ComfortIntense": [0.9, 0.25, 0.2, 1],
}


def movie_menu():
    root = "/MovieMenu"
    close = bubble("Close", root + "/Close", 0, -220)
    close["components"].append({"type": "Zorvik.MovieCloseButton", "fields": {"OptionClose": ref(root + "/Close")}})
    return {"name": "MovieMenu",
            "components": [rect(1000, 600),
                           {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 8}},
                           {"type": "Engine.CanvasGroup"},
                           node_ui(root),
                           {"type": "Zorvik.InViewPane", "fields": {"m_distance": 2, "m_stereoScale": 0.005}}],
            "children": [close] + node_ui_children()}


def grid_item():
    item = copy.deepcopy(bubble("MovieTemplateGridItem", "/MovieTemplateGridItem", 0, 0))
    item["components"].append({"type": "Zorvik.MovieUI_GridOptions"})
    return item


def content_preview():
    root = "/MovieContentPreview"
    rating = root + "/Comfort"
    fields = {
        "m_image": ref(root + "/Image"),
        "m_titleWithMemory": ref(root + "/TitleWithMemory"),
        "m_titleFullWidth": ref(root + "/TitleFullWidth"),
        "m_memory": ref(root + "/Memory"),
        "m_memoryIcon": ref(root + "/MemoryIcon"),
        "m_description": ref(root + "/Description/Text"),
        "m_descriptionObj": ref(root + "/Description"),
        "m_categoryText": ref(root + "/Category/Text"),
        "m_categoryObj": ref(root + "/Category"),
        "m_paneAnimator": ref(root),
        "m_comfortRatings": ref(rating),
        "m_ContentRatingText": ref(rating + "/Text"),
        "m_ContentRatingImage": ref(rating + "/Icon"),
        "m_ContentRatingImages": [res("UI/Movies/ComfortDefault"), res("UI/Movies/ComfortComfortable"), res("UI/Movies/ComfortModerate"),
                                  res("UI/Movies/ComfortIntense")],
        "m_ContentRatingColor": [[1, 1, 1, 1], [0.3, 0.8, 0.4, 1], [0.95, 0.75, 0.2, 1], [0.9, 0.25, 0.2, 1]],
        "m_Duration": ref(root + "/Duration"),
        "m_DurationText": ref(root + "/Duration/Text"),
        "OptionPlay": ref(root + "/OptionPlay"),
        "OptionClose": ref(root + "/OptionClose"),
        "OptionDownload": ref(root + "/OptionDownload"),
        "OptionDelete": ref(root + "/OptionDelete"),
        "OptionResInc": ref(root + "/Settings/OptionResInc"),
        "OptionResDec": ref(root + "/Settings/OptionResDec"),
        "settings": ref(root + "/Settings"),
        "ResolutionText": ref(root + "/Settings/ResolutionText"),
        "progressBar": ref(root + "/Progress"),
    }
    return {"name": "MovieContentPreview",
            "components": [rect(549.3, 370), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator",
                            "fields": {"m_animationTime": 0.25, "m_alphaCanvas": ref(root), "m_animateAlpha": True,
                                       "m_alpha": [[0, 0, 0, 0], [1, 1, 0, 0]]}},
                           {"type": "Zorvik.MovieUI_ContentInfo", "fields": fields}],
            "children": [image("Image", 0, 27, 533.3, 300, colour=[1, 1, 1, 1]),
                         text("TitleWithMemory", "", -60, 160, 400, active=False),
                         text("TitleFullWidth", "", 0, 160, 520),
                         text("Memory", "", 220, 160, 90, active=False),
                         image("MemoryIcon", 170, 160, 24, 24, active=False),
                         place("Description", 0, -140, 520, 40, [text("Text", "", 0, 0, 520, 40, 16)]),
                         place("Category", -180, -170, 160, 24, [text("Text", "", 0, 0, 160, 24, 14)]),
                         place("Comfort", 0, -170, 200, 24, [image("Icon", -90, 0, 24, 24), text("Text", "", 20, 0, 170, 24, 14)]),
                         place("Duration", 180, -170, 160, 24, [text("Text", "", 0, 0, 160, 24, 14)]),
                         bubble("OptionPlay", root + "/OptionPlay", -80, -215),
                         bubble("OptionClose", root + "/OptionClose", 80, -215),
                         bubble("OptionDownload", root + "/OptionDownload", 0, -215, active=False),
                         bubble("OptionDelete", root + "/OptionDelete", 0, -215, active=False),
                         place("Settings", 0, -260, 300, 60,
                               [bubble("OptionResDec", root + "/Settings/OptionResDec", -110, 0),
                                text("ResolutionText", "", 0, 0, 140, 30, 16),
                                bubble("OptionResInc", root + "/Settings/OptionResInc", 110, 0)], active=False),
                         place("Progress", 0, -120, 500, 8, extra=[{"type": "Zorvik.ProgressBar"}])]}


def loading_screen():
    root = "/MovieLoadingScreen"
    return {"name": "MovieLoadingScreen",
            "components": [rect(400, 200), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.MovieUI_LoadingScreen", "fields": {"progress": ref(root + "/Progress")}}],
            "children": [text("Text", "Loading", 0, 30, 300),
                         place("Progress", 0, -30, 300, 10, extra=[{"type": "Zorvik.ProgressBar"}])]}


def video_error():
    root = "/VideoError"
    return {"name": "VideoError",
            "transform": {"position": [0, 0, 1.5], "scale": [0.004, 0.004, 0.004]},
            "components": [rect(500, 200),
                           {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 10}},
                           {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.MovieUI_Error",
                            "fields": {"title": ref(root + "/Title"), "text": ref(root + "/Text"),
                                       "EnableAutoHide": True, "OffTimeInSeconds": 20}}],
            "children": [image("Background", 0, 0, 500, 200, colour=[0.1, 0.1, 0.12, 0.9]),
                         text("Title", "Video", 0, 60, 460, 40, 24),
                         text("Text", "", 0, -20, 460, 100, 20)]}


BUTTONS = [("Button_Rew", "Rewind", -200), ("Button_Play", "Play", -100), ("Button_Pause", "Pause", -100),
           ("Button_Fwd", "Forward", 0), ("Button_Stop", "Stop", 100), ("Button_Volume", "Volume", 200)]


def playback_controls():
    root = "/PlaybackControls"
    panel = root + "/Panel"
    scaler = panel + "/Scaler"
    main = scaler + "/MainControls"
    group = main + "/ControlsGroup"
    fields = {
        "VolumeControls": ref(scaler + "/VolumeControls"),
        "m_VolumeNodeUI": ref(scaler + "/VolumeControls/VolumeUI"),
        "m_videoSliderParent": ref(scaler + "/VolumeControls/SliderParent"),
        "sliderbar": ref(main + "/Progress"),
        "mainCanvasGroup": ref(scaler),
        "NoFade": False,
        "Button_Retry": ref(scaler + "/ErrorControls/Button_Retry"),
        "Button_Volume_Close": ref(scaler + "/VolumeControls/Button_Volume_Close"),
        "currentTimeText": ref(main + "/CurrentTime"),
        "totalTimeText": ref(main + "/TotalTime"),
        "titleText": ref(scaler + "/Title"),
        "bufferedText": ref(scaler + "/Status"),
        "captionText": ref(scaler + "/Caption"),
        "bufferingDisplay": ref(scaler + "/Spinner"),
        "bufferingBG": ref(scaler + "/StatusBG"),
        "controlsGroup": ref(group),
        "errorControls": ref(scaler + "/ErrorControls"),
        "mainControls": ref(main),
        "BGforHost": ref(main + "/BGforHost"),
        "BGforGuest": ref(main + "/BGforGuest"),
        "controlsMaterial": res("Media/PlaybackControls"),
        "hudswitch": ref(panel),
    }
    for name, _, _ in BUTTONS:
        fields[name] = ref(group + "/" + name)
    buttons = []
    for name, icon, x in BUTTONS:
        buttons.append(with_icon(bubble(name, group + "/" + name, x, -40), "UI/Movies/" + icon))
    volume_ui_root = scaler + "/VolumeControls/VolumeUI"
    volume_ui = {"name": "VolumeUI", "components": [rect(300, 120), node_ui(volume_ui_root)], "children": node_ui_children()}
    return {"name": "PlaybackControls",
            "components": [],
            "children": [{
                "name": "Panel",
                "components": [rect(800, 300),
                               {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 7}},
                               {"type": "Engine.CanvasScaler"},
                               {"type": "Zorvik.MovieHudsMagicWindowSwitch",
                                "fields": {"m_canvas": ref(panel), "m_canvasScaler": ref(panel), "m_scaler": ref(scaler),
                                           "monoScalerScale": 1, "stereoScalerScale": 0.0025,
                                           "stereoPos": [0, -0.35, 1.2], "StereoFaceCameraXZ": True}},
                               {"type": "Zorvik.MovieUI_2DControls", "fields": fields}],
                "children": [place("Scaler", 0, 0, 800, 300, extra=[{"type": "Engine.CanvasGroup"}], children=[
                    text("Title", "", 0, 120, 700, 40, 26),
                    text("Status", "", 0, 60, 300, 60, 22, active=False),
                    image("StatusBG", 0, 60, 320, 70, colour=[0, 0, 0, 0.6], active=False),
                    image("Spinner", -180, 60, 40, 40, sprite="UI/Movies/Spinner"),
                    text("Caption", "", 0, 170, 700, 30, 18, active=False),
                    place("MainControls", 0, -40, 800, 200, children=[
                        image("BGforHost", 0, 0, 780, 180, colour=[0.1, 0.1, 0.12, 0.8]),
                        image("BGforGuest", 0, 20, 780, 120, colour=[0.1, 0.1, 0.12, 0.8], active=False),
                        {"name": "Progress", "components": [rect(600, 12, 0, 40), {"type": "Engine.Slider"}]},
                        text("CurrentTime", "00:00", -340, 40, 80, 24, 16),
                        text("TotalTime", "00:00", 340, 40, 80, 24, 16),
                        place("ControlsGroup", 0, 0, 780, 120, children=buttons)]),
                    place("ErrorControls", 0, -40, 400, 120, active=False,
                          children=[with_icon(bubble("Button_Retry", scaler + "/ErrorControls/Button_Retry", 0, 0), "UI/Movies/Retry")]),
                    place("VolumeControls", 0, 80, 400, 160, active=False, children=[
                        volume_ui,
                        place("SliderParent", 0, 0, 300, 60),
                        bubble("Button_Volume_Close", scaler + "/VolumeControls/Button_Volume_Close", 170, 0)])])]}]}


def with_icon(b, sprite):
    """The bubble b with its icon image showing the sprite."""
    def walk(node):
        for child in node.get("children", []):
            if child["name"] == "Icon":
                for c in child["components"]:
                    if c["type"] == "Engine.Image":
                        c.setdefault("fields", {})["sprite"] = res(sprite)
            walk(child)
    walk(b)
    return b


def dump(node):
    return json.dumps(node, indent=1) + "\n"


def files():
    out = {"resources/System/MovieMenu.json": dump(movie_menu()),
           "resources/MovieTemplateGridItem.json": dump(grid_item()),
           "resources/MovieContentPreview.json": dump(content_preview()),
           "resources/MovieLoadingScreen.json": dump(loading_screen()),
           "resources/VideoError.json": dump(video_error()),
           "resources/PlaybackControls.json": dump(playback_controls()),
           "resources/Media/PlaybackControls.mat": json.dumps({"colors": {"_Color": [1, 1, 1, 1]}}, indent=2) + "\n"}
    for name, colour in ICONS.items():
        out["resources/UI/Movies/%s.sprite" % name] = flat_sprite(colour)
    return out


def main():
    sys.exit(sync(files(), "gen_movie_screens.py"))


main()
