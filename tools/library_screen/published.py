"""The library screen's published-files page: another user's published files."""

import importlib.util
import os

PANE = "Published"
FIELD = "m_publishedUI"


def _replays():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replays.py")
    spec = importlib.util.spec_from_file_location("library_screen_replays_shared", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def pane(root):
    from genfiles import rect
    shared = _replays()
    page = root + "/" + PANE
    return {"name": PANE, "active": False,
            "components": [rect(900, 600), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.ContentLibraryPublishedUI", "fields": shared.page_fields(root, page)}],
            "children": shared.page_children(page)}
