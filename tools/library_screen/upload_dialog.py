"""The upload dialog of the library screen, opened by the preview panel (its
m_uploadDialog) for a device picture or recording."""

PANE = "UploadDialog"
FIELD = None


def text(name, w, h, x, y):
    from genfiles import rect
    return {"name": name, "components": [rect(w, h, x, y), {"type": "Engine.Text", "fields": {"text": "", "fontSize": 20}}]}


def pane(root):
    """The upload dialog: the four projection bubbles with their marks, the
    thumbnail, the name and size texts, the publish tick box's place and the
    upload and cancel bubbles."""
    from genfiles import bubble, rect, ref
    path = root + "/" + PANE
    fields = {"m_thumbnail": ref(path + "/Thumbnail"), "m_uploadButton": ref(path + "/UploadButton"),
              "m_cancelButton": ref(path + "/CancelButton"), "m_published": ref(path + "/Published"),
              "m_tickBoxTransform": ref(path + "/Published/TickBox"), "m_tick": {"resource": "UI/TickIcon"}}
    children = [bubble("Thumbnail", path + "/Thumbnail", -220, 90)]
    for i, name in enumerate(["Flat", "Panorama", "PhotoSphere", "Stereo"]):
        field = name[0].lower() + name[1:]
        fields["m_" + field] = ref(path + "/" + name)
        fields["m_select" + name] = ref(path + "/Select" + name)
        x = -165 + 110 * i
        children.append(bubble(name, path + "/" + name, x, -40))
        children.append({"name": "Select" + name, "active": False, "components": [rect(90, 8, x, -95)]})
    for i, name in enumerate(["Filename", "Original", "Optimal", "Memory"]):
        fields["m_" + name.lower()] = ref(path + "/" + name)
        children.append(text(name, 380, 32, 90, 150 - 40 * i))
    children += [{"name": "Published", "active": False, "components": [rect(200, 80, 0, -150)],
                  "children": [{"name": "TickBox", "components": [rect(80, 80)]}]},
                 bubble("UploadButton", path + "/UploadButton", 150, -150),
                 bubble("CancelButton", path + "/CancelButton", 260, -150)]
    return {"name": PANE, "active": False,
            "components": [rect(700, 460, 0, 0), {"type": "Engine.CanvasGroup"},
                           {"type": "Zorvik.UIPaneAnimator", "fields": {"m_animateAlpha": True, "m_alphaCanvas": ref(path)}},
                           {"type": "Zorvik.ContentUploadDialog", "fields": fields}],
            "children": children}
