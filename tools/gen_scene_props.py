#!/usr/bin/env python3
"""Writes the "Props" object of each listed experience's scene: the scene camera,
the spatial and mixer settings, the scene's lights, sounds and scripts, which
are the same kind of objects in every place and differ only in a few values.

Usage: tools/gen_scene_props.py [--check]
The object is the last of the scene's root objects; everything before it is
the scene's own, hand-written part and is left as it is. With --check nothing
is written: the exit status is 1 when a scene differs from what this writes."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "scenes")


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def obj(name, *components, children=None, position=None, active=None):
    o = {"name": name}
    if position is not None:
        o["transform"] = {"position": position}
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = children
    return o


def common(scene, lod_bias, roll_off):
    """What every place carries: its model camera, its spatial settings, the
    room settings of the spatializer and the graphics-quality variants."""
    mixer = "Mixers/" + scene
    return [
        obj("SceneCamera", comp("Zorvik.SceneCameraTemplate"),
            comp("Zorvik.PerExperienceLodBiasControl", lodBias=lod_bias)),
        obj("Spatial", comp("Zorvik.SceneSpatialParams", rollOffFrig=roll_off, minDistFrig=0),
            comp("Zorvik.TBE_Environment", fWorldScale_=1, fSpeedOfSound_=343)),
        obj("Snapshot", comp("Zorvik.MixerSnapshotOnEnable", mixer={"resource": mixer},
                             snapshotName="Snapshot", blendTime=1)),
        obj("Quality", children=[
            obj("HD", comp("Zorvik.HighDefOnly")),
            obj("SD", comp("Zorvik.StandardDefOnly")),
        ]),
    ]


def lighting(scene, key, bounce, fire):
    """The place's key light with the timeline values it starts from, a
    bounce light that follows the key light (in the headset and in mixed
    reality), the probe set of the place and, where the place has a fire, a
    flame-lit light anchor."""
    at = "/Props/Lighting/"
    lights = [
        obj("Key", comp("Engine.Light", color=key, intensity=1.0, range=20),
            comp("Zorvik.LightControlBehaviour", color=key, intensity=1.0, bounceIntensity=1.0, range=20),
            position=[0, 4, 0]),
        obj("Bounce", comp("Engine.Light", color=key, intensity=bounce, range=8),
            comp("Zorvik.CopyLightAndMultiplyIntensity", sourceLight={"ref": at + "Key"}, sourceMultiplier=bounce),
            comp("Zorvik.CopyLightAndMultiplyIntensityForMR", sourceLight={"ref": at + "Key"},
                 sourceMultiplierForMR=bounce * 1.5),
            position=[0, 0.5, 0]),
        obj("Probes", comp("Zorvik.LightProbeParentScene", m_probes={"positions": [[0, 1, 0]]}),
            children=[obj("SubScene", comp("Zorvik.LightProbeChildScene"))]),
    ]
    if fire:
        lights.append(obj("Fire", comp("Engine.BoxCollider", size=[0.1, 0.05, 0.1], enabled=False),
                          comp("Engine.Light", color=[1, 0.6, 0.3, 1], intensity=0.8, range=4),
                          comp("Zorvik.LightAnchorFireMovement", DelayTime=0.1), position=fire))
    return [obj("Lighting", children=lights)]


def gallery_scripts():
    """The gallery's exhibits: a guide sign that turns to the visitor, a
    plaque that faces them, the guide's shadow, a drone that follows the
    guide, a hint hidden while a menu is open, the host's caption and frame
    from the scene's session data, the screen quad shown with its bubble, the
    glass's render order, the security camera and the texture choices."""
    at = "/Props/Exhibits/"
    return [obj("Exhibits", children=[
        obj("Guide", comp("Zorvik.faceCamera", delaystart=1), position=[0, 1.5, 4]),
        obj("Plaque", comp("Zorvik.faceCameraZ"), position=[1.5, 1.2, 4]),
        obj("GuideShadow", comp("Zorvik.Shadow_follow", Target_Shadow={"ref": at + "Guide"}), position=[0, 0.01, 4]),
        obj("Drone", comp("Zorvik.TrackMovingObject", attachSoundToObjectName="Guide")),
        obj("Hint", comp("Zorvik.HideDuringMenu", hideobj={"ref": at + "Hint/Text"}),
            children=[obj("Text", comp("Engine.RectTransform"), comp("Engine.Text", fontSize=24))]),
        obj("SessionData", comp("Zorvik.Session")),
        obj("Caption", comp("Engine.RectTransform"), comp("Engine.Text", fontSize=20),
            comp("Zorvik.HostText", reference="caption"), position=[0, 2.2, 4]),
        obj("Frame", comp("Engine.MeshRenderer", enabled=True), comp("Zorvik.HostMaterial", reference="frame"),
            position=[0, 1.6, 4.1]),
        obj("Screen", comp("Zorvik.QuadEnabler", m_targetQuad={"ref": at + "Screen/Quad"}),
            children=[obj("Quad", comp("Engine.MeshRenderer", enabled=True))], position=[-2, 1.5, 4]),
        obj("Glass", comp("Zorvik.SetRenderOrder", materialsToFix=[])),
        obj("SecurityCamera", comp("Zorvik.SecurityCameraScript"), position=[3, 2.8, 3]),
        obj("Wallpaper", comp("Zorvik.TextureChoices")),
        obj("Viewpoint", comp("Zorvik.SetToHeadY")),
        obj("FullVersionOnly", comp("Zorvik.RemoveFromStubScenes")),
    ])]


PROPS = {
    "Library": common("Library", 1.0, 1.0) + lighting("Library", [1, 0.95, 0.85, 1], 0.4, [0, 0.3, -3]) + [
        obj("SessionMix", comp("Zorvik.Mixer", voipGroup={"mixer": "Mixers/Library", "group": "VOIP"}),
            comp("Zorvik.DuckAudioWhenInSession",
                 normalMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 duckedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 mutedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"})),
    ],
    "Arctic": common("Arctic", 1.5, 0.8) + lighting("Arctic", [0.85, 0.9, 1, 1], 0.6, None),
    "Gallery": common("Gallery", 1.0, 1.0) + gallery_scripts(),
    "VuzIvorada360": common("VuzIvorada360", 1.0, 1.0),
}


def render(text, props):
    block = json.dumps({"name": "Props", "children": props}, indent=2)
    block = "\n".join("    " + line for line in block.splitlines())
    start = text.find(',\n    {\n      "name": "Props",')
    if start < 0:
        start = text.rstrip().rfind("\n  ]")
        if start < 0:
            raise SystemExit("no objects list to extend")
        head = text[:start]
    else:
        head = text[:start]
    return head + ",\n" + block + "\n  ]\n}\n"


def main():
    check = "--check" in sys.argv
    stale = []
    for scene, props in sorted(PROPS.items()):
        path = os.path.join(ROOT, scene + ".json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = render(text, props)
        json.loads(new)
        if new == text:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
    if stale:
        print("scene props out of date (run tools/gen_scene_props.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
