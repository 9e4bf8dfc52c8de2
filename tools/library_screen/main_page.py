"""The library screen's main page: one memory line per kind of content."""

PANE = "MainPage"
FIELD = "m_mainPage"


def text(name, y):
    from genfiles import rect
    return {"name": name, "components": [rect(300, 36, 0, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": 20}}]}


def pane(root):
    from genfiles import rect, ref
    page = root + "/" + PANE
    return {"name": PANE, "active": False,
            "components": [rect(900, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentLibraryMainPage",
                            "fields": {"m_libraryMemory": ref(page + "/LibraryMemory"),
                                       "m_packageMemory": ref(page + "/PackageMemory"),
                                       "m_replayMemory": ref(page + "/ReplayMemory")}}],
            "children": [text("LibraryMemory", 200), text("PackageMemory", 0), text("ReplayMemory", -200)]}
