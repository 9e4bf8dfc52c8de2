"""The pane that asks in which experience to view a file; the pages refer to
it as their m_locationSelector ("/MediaSelector/LocationSelector")."""

PANE = "LocationSelector"
FIELD = None


def pane(root):
    from genfiles import rect, ref
    return {"name": PANE, "active": False,
            "components": [rect(600, 300, 0, 100), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator"},
                           {"type": "Zorvik.ContentLibraryLocationSelector",
                            "fields": {"bubbles2": ref(root), "m_collider": ref(root + "/Bounds")}}]}
