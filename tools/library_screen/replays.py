"""The library screen's recordings page: the library and device lists of
session recordings with their two tab buttons, and the publish options shown
before an upload."""

PANE = "Replays"
FIELD = "m_replayUI"

ICONS = "UI/Library/Recordings/"


def text(name, y, x=0, w=500, h=40):
    from genfiles import rect
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": 24}}]}


def page_fields(root, page):
    """The library page fields a recordings or published-files page carries."""
    from genfiles import ref, res
    return {"bubbles2": ref(root), "m_collider": ref(root + "/Bounds"),
            "m_locationSelector": ref(root + "/LocationSelector"),
            "m_gridTemplate": res("UI/LibraryTile"), "m_preview": ref(root + "/Preview"),
            "gridParent": ref(page + "/Grid"), "contentPanel": ref(page + "/Panel"),
            "imagesHeader": ref(page + "/Header"), "m_cloudMemory": ref(page + "/Memory"),
            "iconRename": res(ICONS + "Rename"), "iconDelete": res(ICONS + "Delete"),
            "iconInfo": res(ICONS + "Info"), "iconUpload": res(ICONS + "Upload"),
            "iconView": res(ICONS + "View"), "iconReplay": res(ICONS + "Replay"),
            "iconShowMore": res(ICONS + "ShowMore"), "iconReturnToGallery": res(ICONS + "ReturnToGallery"),
            "iconStereo": res(ICONS + "Stereo"), "icon360": res(ICONS + "ThreeSixty"),
            "iconPanorama": res(ICONS + "Panorama")}


def page_children(page):
    from genfiles import rect
    return [{"name": "Panel", "components": [rect(900, 500, 0, -20)]},
            {"name": "Grid", "components": [rect(900, 500, 0, 0)]},
            text("Header", 260), text("Memory", 260, 300, 250)]


def publish_options(path):
    from genfiles import bubble, rect, ref, res
    place = lambda name, x, y: {"name": name, "components": [rect(200, 60, x, y)]}
    return {"name": "CanPublish", "active": False,
            "components": [rect(500, 300), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.CanPublish",
                            "fields": {"m_tickBox1Transform": ref(path + "/NotPublished"),
                                       "m_tickBox2Transform": ref(path + "/Published"),
                                       "m_OK": ref(path + "/OK"), "m_tick": res("UI/TickIcon")}}],
            "children": [place("NotPublished", -100, 40),
                         {"name": "NotPublishedCaption", "components": [rect(200, 36, -100, 0), {"type": "Engine.Text", "fields": {"text": "Not published", "fontSize": 20}}]},
                         place("Published", 100, 40),
                         {"name": "PublishedCaption", "components": [rect(200, 36, 100, 0), {"type": "Engine.Text", "fields": {"text": "Published", "fontSize": 20}}]},
                         bubble("OK", path + "/OK", 0, -100)]}


def pane(root):
    from genfiles import bubble, rect, ref, res
    page = root + "/" + PANE
    fields = page_fields(root, page)
    fields.update({"m_localFileButton": ref(page + "/DeviceTab"), "m_cloudFileButton": ref(page + "/LibraryTab"),
                   "m_iconReplay": res(ICONS + "Replay"), "m_canPublishDialog": ref(page + "/CanPublish")})
    return {"name": PANE, "active": False,
            "components": [rect(900, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentLibraryReplay", "fields": fields}],
            "children": page_children(page) + [bubble("DeviceTab", page + "/DeviceTab", -380, 260, icon=ICONS + "DeviceTab"),
                                               bubble("LibraryTab", page + "/LibraryTab", -280, 260, icon=ICONS + "LibraryTab"),
                                               publish_options(page + "/CanPublish")]}
