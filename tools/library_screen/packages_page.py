"""The library's packages page: its grid of package tiles, its memory line
and header; the location selector and the screen's bubble menu are shared."""

PANE = "PackagesUI"
FIELD = "m_packagesUI"


def text(name, y, size):
    from genfiles import rect
    return {"name": name, "components": [rect(600, 36, 0, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": size}}]}


def pane(root):
    from genfiles import rect, ref, res
    page = root + "/" + PANE
    return {"name": PANE, "active": False,
            "components": [rect(900, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentLibraryPackagesUI",
                            "fields": {"m_cloudMemory": ref(page + "/Memory"),
                                       "m_gridTemplate": res("UI/Library/PackageTile"),
                                       "m_locationSelector": ref(root + "/LocationSelector"),
                                       "m_preview": ref(root + "/Preview"),
                                       "iconDownload": res("UI/Library/IconDownload"),
                                       "iconDelete": res("UI/Library/IconDelete"),
                                       "bgColDelete": [0.9, 0.3, 0.24, 1],
                                       "bubbles2": ref(root),
                                       "imagesHeader": ref(page + "/Header"),
                                       "gridParent": ref(page + "/Grid"),
                                       "m_collider": ref(root + "/Bounds")}}],
            "children": [text("Header", 280, 28), text("Memory", -280, 20),
                         {"name": "Grid", "components": [rect(900, 500)]}]}
