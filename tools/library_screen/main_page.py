"""The library screen's main page: three sections, each a strip with its
heading bubble, memory line, four tile slots on an opening panel and the
button that opens the section's page; two featured frames; the large and
the small background."""

from genfiles import bubble, rect, ref, res

PANE = "MainPage"
FIELD = "m_mainPage"
# The strip buttons' pictograms (tools/gen_library_pictograms.py): the
# buttons carry no label, so each shows what its section holds.
ICONS = "UI/Library/Pictograms/"
# The tile of the strips.
TILE = "UI/LibraryTile"

# Tile slots per strip and their spacing (a tile is 135 x 101).
SLOTS = 4
SLOT_STEP = 150
PANEL_HEIGHT = 110
# The strips' vertical spacing: the gap below a strip on top of its panel.
Y_OFFSET = 100
Y_SCALE = 0

SECTIONS = [
    # (strip name, heading text, heading field prefix, strip field, button field, anchored y, button icon)
    ("ImagePreview", "Image library", "library", "m_imagePreview", "m_imagesGridButton", 150, "AllImages"),
    ("PackagePreview", "Packages", "package", "m_packagePreview", "m_packagesGridButton", -10, "AllPackages"),
    ("ReplayPreview", "Recordings", "replay", "m_replayPreview", "m_replayGridButton", -170, "AllRecordings"),
]
HEADER_COLOURS = {"ImagePreview": [0.20, 0.45, 0.80, 1], "PackagePreview": [0.55, 0.35, 0.75, 1],
                  "ReplayPreview": [0.80, 0.30, 0.30, 1]}


def _text(name, value, x, y, w=260, h=32):
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": value, "fontSize": 20}}]}


def _strip(page, name, heading, y, next_name, first, icon):
    path = page + "/" + name
    panel = path + "/Panel"
    slots = [{"name": "Slot%d" % i, "components": [rect(135, 101, (i - (SLOTS - 1) / 2) * SLOT_STEP, 0)]}
             for i in range(SLOTS)]
    fields = {"m_locators": [ref(panel + "/Slot%d" % i) for i in range(SLOTS)],
              "m_gridView": ref(path + "/GridButton"),
              "m_yOffset": Y_OFFSET, "m_yScale": Y_SCALE, "m_isFirst": first,
              "m_paneAnim": ref(panel),
              "m_headerBackground": ref(path + "/Header"),
              "m_byteText": ref(path + "/Header/Memory")}
    if next_name:
        fields["m_nextPreview"] = ref(page + "/" + next_name)
    return {"name": name,
            "components": [rect(700, 60, 0, y), {"type": "Zorvik.ContentLibraryMainPagePreviews", "fields": fields}],
            "children": [
                {"name": "Header",
                 "components": [rect(700, 50, 0, 0), {"type": "Engine.Image", "fields": {"color": HEADER_COLOURS[name]}}],
                 "children": [bubble("Heading", path + "/Header/Heading", -320, 0),
                              _text("Title", heading, -150, 0),
                              _text("Memory", "", 150, 0)]},
                {"name": "Panel", "active": False, "transform": {"scale": [1, 0, 1]},
                 "components": [rect(640, PANEL_HEIGHT, -30, -85),
                                {"type": "Zorvik.UIPaneAnimator",
                                 "fields": {"m_animationTime": 0.3, "m_panelToAnimate": ref(panel),
                                            "m_animateScale": True,
                                            "m_widthScale": [[0, 1], [1, 1]],
                                            "m_heightScale": [[0, 0], [1, 1]],
                                            "m_haveBackButton": False, "m_haveCloseButton": False}}],
                 "children": slots},
                bubble("GridButton", path + "/GridButton", 320, -85, icon=ICONS + icon)]}


def pane(root):
    page = root + "/" + PANE
    fields = {"m_gridItemTemplate": res(TILE),
              "m_mainFrames": [ref(page + "/Featured/Frame0"), ref(page + "/Featured/Frame1")],
              "m_contentPanel": ref(page + "/ContentPanel"),
              "m_contentPanelSmall": ref(page + "/ContentPanelSmall")}
    strips = []
    for i, (name, heading, prefix, strip_field, button_field, y, icon) in enumerate(SECTIONS):
        path = page + "/" + name
        next_name = SECTIONS[i + 1][0] if i + 1 < len(SECTIONS) else None
        strips.append(_strip(page, name, heading, y, next_name, i == 0, icon))
        fields[strip_field] = ref(path)
        fields[button_field] = ref(path + "/GridButton")
        fields["m_%sNode" % prefix] = ref(path + "/Header/Heading")
        fields["m_%sHeading" % prefix] = ref(path + "/Header/Title")
        fields["m_%sMemory" % prefix] = ref(path + "/Header/Memory")
    frames = []
    for i in range(2):
        path = page + "/Featured/Frame%d" % i
        frame = bubble("Frame%d" % i, path, -170 + 340 * i, 0)
        frame["components"] = frame["components"] + [
            {"type": "Zorvik.ContentLibraryFeatured", "fields": {"m_featured": ref(path + "/FeaturedBadge")}}]
        frame["children"] = frame.get("children", []) + [
            {"name": "FeaturedBadge", "active": False, "components": [rect(30, 30, 40, 40), {"type": "Engine.Image"}]}]
        frames.append(frame)
    return {"name": PANE, "active": False,
            "components": [rect(800, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator", "fields": {"m_animationTime": 0.25}},
                           {"type": "Zorvik.ContentLibraryMainPage", "fields": fields}],
            "children": [{"name": "ContentPanel", "components": [rect(780, 580), {"type": "Engine.Image"}]},
                         {"name": "ContentPanelSmall", "active": False,
                          "components": [rect(780, 360, 0, 40), {"type": "Engine.Image"}]},
                         {"name": "Featured", "components": [rect(700, 120, 0, 240)], "children": frames}]
                        + strips}
