"""The file preview panel of the library screen; the pages refer to it as
their m_preview ("/MediaSelector/Preview"). Its frame ("Frame") moves away
during a rename or a delete question (the panel's pane fader); the panel
itself stays active meanwhile. Its upload dialog is a pane of the screen
beside it ("/MediaSelector/UploadDialog", tools/library_screen/upload_dialog.py);
the info dialog comes from its own global template (ContentInfoDialogTemplate)."""

PANE = "Preview"
FIELD = None


def text(name, w, h, x, y):
    from genfiles import rect
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": 20}}]}


def pane(root):
    from genfiles import rect, ref
    path = root + "/" + PANE
    frame = path + "/Frame"
    return {"name": PANE, "active": False,
            "components": [rect(316, 370, 0, 175), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator",
                            "fields": {"m_animateAlpha": True, "m_alphaCanvas": ref(path)}},
                           {"type": "Zorvik.ContentLibraryPreview",
                            "fields": {"m_image": ref(frame + "/Picture"),
                                       "m_innerFrame": ref(frame + "/Inner"),
                                       "m_titleWithMemory": ref(frame + "/Title"),
                                       "m_titleFullWidth": ref(frame + "/TitleFull"),
                                       "m_memory": ref(frame + "/Memory"),
                                       "m_memoryIcon": ref(frame + "/MemoryIcon"),
                                       "m_description": ref(path + "/Description/Text"),
                                       "m_descriptionObj": ref(path + "/Description"),
                                       "m_uploadDialog": ref(root + "/UploadDialog"),
                                       "m_paneAnimator": ref(path),
                                       "m_paneFader": ref(frame),
                                       "m_menuParent": ref(path)}}],
            "children": [{"name": "Frame",
                          "components": [rect(316, 370), {"type": "Engine.CanvasGroup"},
                                         {"type": "Zorvik.UIPaneAnimator",
                                          "fields": {"m_animatePosition": True, "m_startPosition": [0, 180, 0],
                                                     "m_endPosition": [0, 0, 0], "m_animateAlpha": True,
                                                     "m_alphaCanvas": ref(frame)}}],
                          "children": [{"name": "Inner", "components": [rect(300, 300, 0, 27)]},
                                       {"name": "Picture", "components": [rect(300, 300, 0, 27), {"type": "Engine.Image"}]},
                                       text("Title", 200, 36, -50, -150),
                                       text("TitleFull", 300, 36, 0, -150),
                                       text("Memory", 90, 36, 105, -150),
                                       {"name": "MemoryIcon",
                                        "components": [rect(24, 24, 50, -150), {"type": "Engine.Image"}]}]},
                         {"name": "Description", "active": False, "components": [rect(320, 370, 330, 0)],
                          "children": [text("Text", 300, 350, 0, 0)]}]}
