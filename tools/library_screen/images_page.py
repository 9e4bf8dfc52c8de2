"""The images page: the library and device tabs with the filter menu's
expand button, the fold-out filter menu of five bubbles, the header and
memory line, and the content panel holding the grid's parent; its tiles come
from resources/UI/LibraryTile.json (tools/gen_library_tile.py)."""

PANE = "ImagesPage"
FIELD = "m_imagesUI"

# Each filter bubble with its field and its icon (a sprite of
# tools/gen_recording_page_icons.py): the bubbles carry no label, so the icon
# is what tells them apart.
ICONS = "UI/Library/Recordings/"
FILTERS = [("AllFiles", "m_allFiles", "AllFiles"), ("Files2d", "m_2dFiles", "TwoD"),
           ("Files3d", "m_3dFiles", "ThreeSixty"), ("StereoFiles", "m_stereoFiles", "Stereo"),
           ("PanoramaFiles", "m_panoramaFiles", "Panorama")]


def text(name, w, h, x, y, size):
    from genfiles import rect
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": size}}]}


def filter_menu(page):
    from genfiles import bubble, rect, ref
    menu = page + "/FilterMenu"
    fields = {name: ref(menu + "/" + child) for child, name, _ in FILTERS}
    fields.update({"m_background": [0.25, 0.25, 0.3, 1], "m_backgroundSelected": [1, 1, 1, 1],
                   "m_icon": [1, 1, 1, 1], "m_iconSelected": [0.1, 0.1, 0.15, 1],
                   "m_buttonSpriteTransform": ref(page + "/Tabs/Filter/Scaler/Icon"),
                   "m_contentPanelTransform": ref(page + "/ContentPanel"),
                   "m_gridParentTransform": ref(page + "/ContentPanel/GridParent")})
    return {"name": "FilterMenu",
            "components": [rect(900, 100, 0, 190), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator",
                            "fields": {"m_animationTime": 0.3, "m_animateScale": True, "m_panelToAnimate": ref(menu),
                                       "m_widthScale": [[0, 1], [1, 1]], "m_heightScale": [[0, 0], [1, 1]],
                                       "m_autoEnableDisable": False, "m_haveBackButton": False,
                                       "m_haveCloseButton": False}},
                           {"type": "Zorvik.ContentLibraryFilterMenu", "fields": fields}],
            "children": [bubble(child, menu + "/" + child, -220 + 110 * i, 0, icon=ICONS + icon)
                         for i, (child, _, icon) in enumerate(FILTERS)]}


def pane(root):
    from genfiles import bubble, rect, ref, res
    page = root + "/" + PANE
    tabs = page + "/Tabs"
    fields = {"bubbles2": ref(root), "m_collider": ref(root + "/Bounds"),
              "m_locationSelector": ref(root + "/LocationSelector"), "m_preview": ref(root + "/Preview"),
              "m_gridTemplate": res("UI/LibraryTile"),
              "contentPanel": ref(page + "/ContentPanel"), "gridParent": ref(page + "/ContentPanel/GridParent"),
              "imagesHeader": ref(page + "/Header"), "m_cloudMemory": ref(page + "/Memory"),
              "m_localFileButton": ref(tabs + "/Device"), "m_cloudFileButton": ref(tabs + "/Library"),
              "m_cloudFilterButton": ref(tabs + "/Filter"), "m_filterMenu": ref(page + "/FilterMenu")}
    return {"name": PANE, "active": False,
            "components": [rect(900, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentLibraryImagesUI", "fields": fields}],
            "children": [
                text("Header", 600, 40, 0, 280, 28),
                text("Memory", 300, 30, 300, 280, 18),
                {"name": "Tabs", "components": [rect(900, 80, 0, 230)],
                 "children": [bubble("Library", tabs + "/Library", -380, 0, icon=ICONS + "LibraryTab"),
                              bubble("Device", tabs + "/Device", -280, 0, icon=ICONS + "DeviceTab"),
                              bubble("Filter", tabs + "/Filter", 380, 0, icon=ICONS + "FilterExpand")]},
                filter_menu(page),
                {"name": "ContentPanel", "components": [rect(900, 520, 0, -40)],
                 "children": [{"name": "GridParent", "components": [rect(900, 500, 0, 0)]}]},
            ]}
