#!/usr/bin/env python3
"""Writes the "Props" object of each listed experience's scene: the scene camera,
the spatial and mixer settings, the scene's lights, sounds and scripts, which
are the same kind of objects in every place and differ only in a few values.

Usage: tools/gen_scene_props.py [--check]
The object is the last of the scene's root objects; everything before it is
the scene's own, hand-written part and is left as it is. With --check nothing
is written: the exit status is 1 when a scene differs from what this writes.

It also writes the AR sub-scenes of the places that have one written here
(scenes/<place>AR.json, loaded beside the place under the "AR" tag): the AR
environment that marks the place ready for AR, with its floor point, the light
the camera's estimate drives and the distance audio. The place's own
"MultiSceneLite" must name that sub-scene; --check fails when it does not."""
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


def common(scene, lod_bias, roll_off, sky=()):
    """What every place carries: its model camera (with the place's own sky
    components `sky`, if any), its spatial settings, the room settings of the
    spatializer and the graphics-quality variants."""
    mixer = "Mixers/" + scene
    return [
        obj("SceneCamera", comp("Zorvik.SceneCameraTemplate"),
            comp("Zorvik.PerExperienceLodBiasControl", lodBias=lod_bias),
            comp("Zorvik.ZorvikSceneCameraFollower"), *sky),
        obj("Spatial", comp("Zorvik.SceneSpatialParams", rollOffFrig=roll_off, minDistFrig=0),
            comp("Zorvik.TBE_Environment", fWorldScale_=1, fSpeedOfSound_=343),
            comp("Zorvik.GetDTSSpatialParamsMultiplier"),
            comp("Zorvik.Stub_TBE_Initialise", eGlobalSourcePanner_=0, eGlobalRoomPanner_=0),
            comp("Zorvik.Stub_TBE_InitialiseRoomModelling")),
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


def ref(path):
    return {"ref": path}


def source(clip, volume, group, loop=False, play=False, spatial=0.0):
    """An engine source of one of the place's clips (resources/Audio/Scenes,
    written by tools/gen_scene_sounds.py) on a group of the place's mixer."""
    fields = {"clip": {"resource": "Audio/Scenes/" + clip}, "volume": volume, "loop": loop,
              "playOnAwake": play, "spatialBlend": spatial}
    if group:
        fields["outputAudioMixerGroup"] = {"mixer": group[0], "group": group[1]}
    return comp("Engine.AudioSource", **fields)


def sequence(kind, at, sets, group, **fields):
    """A sound-toolkit sequence over the sources of its child objects `sets`,
    each (name, clip, volume), with its bus on the same object; the bus
    starts the sequences that play on awake once the scene's audio is ready.
    A sequence plays its sets at the bus's level, so their clips are quiet."""
    filters = fields.pop("busFilters", [])
    children = [obj(name, source(clip, volume, group, spatial=1.0)) for name, clip, volume in sets]
    seq = comp("ZorvikAudioTools." + kind, AudioSources=[ref(at + "/" + name) for name, _, _ in sets], **fields)
    return [seq, comp("ZorvikAudioTools.AudioBus", FilterTypes=filters, BussedSequence=ref(at))], children


def arctic_sounds():
    """The Arctic's wind on the mixer's "Sloosh" group, its loudness drifting
    and the group's level swelling in gusts (the first gust waits until the
    place has registered, as the gusts set the experience's own mixer); an ice creak when the place
    opens; gulls now and then over the cliff; steps in the snow while the
    visitor's view moves. The profiler lists the toolkit sources."""
    at = "/Props/Sounds"
    sloosh = ("Mixers/Arctic", "Sloosh")
    gulls, gull_sets = sequence("IncidentalSequencer", at + "/Gulls",
                                [("Gull0", "Gull0", 1), ("Gull1", "Gull1", 1)], ("Mixers/Arctic", "SFX"),
                                SequenceOrder=1, PlayOnAwake=True, UseClipDuration=True, TrackAudioSource=True,
                                MinimumWaitTime=12, Probability=0.4, PlayProbabilityThreshold=0,
                                RandomCheckRetentionTime=6)
    steps, step_sets = sequence("KineticSequencer", at + "/Steps",
                                [("Step0", "SnowStep0", 1), ("Step1", "SnowStep1", 1)], ("Mixers/Arctic", "SFX"),
                                SequenceOrder=1, UseClipDuration=True, TrackedTransformName="MonoRig",
                                PlayOnMove=True)
    return [obj("Sounds", comp("Zorvik.ZorvikAudioMiniProfiler", m_isToolkitSystem=True),
                comp("Zorvik.KX_Audio_Controller_Controller"), children=[
        obj("Wind", source("ArcticWind", 0.01, sloosh, loop=True, play=True),
            comp("Zorvik.ZorvikAudioSource"),
            comp("Zorvik.Stub_TBE_SourceControl", bSpatialize_=False, fMinimumDistance_=1, fMaximumDistance_=50),
            comp("Zorvik.KX_AudioLoopVolume", volume=1, volumeNeg=-0.3, volumePos=0,
                 audioSource=ref(at + "/Wind"), sampleTime=2),
            comp("Zorvik.KX_Audio_Filter", filters=[{"exposedParam": "SlooshVolume", "minValue": -6, "maxValue": 0}],
                 tweenTime=2, updateRate=4, updateNeg=-1, updatePos=1, delay=5)),
        obj("IceCreaks",
            comp("Zorvik.KX_Audio_Container", playType=1,
                 playList=[{"sound": {"resource": "Audio/Scenes/IceCreak0"}, "volume": {"volume": 2}},
                           {"sound": {"resource": "Audio/Scenes/IceCreak1"}, "volume": {"volume": 2}}],
                 audioSources=[ref(at + "/IceCreaks/Player0"), ref(at + "/IceCreaks/Player1")]),
            comp("Zorvik.PlayOneTimeStartUp", KXAC=ref(at + "/IceCreaks")),
            comp("Zorvik.SoundIDPlayed"),
            children=[obj("Player" + str(i), comp("Engine.AudioSource", playOnAwake=False, spatialBlend=1.0),
                          comp("Zorvik.KX_Audio_Player"), comp("Zorvik.SpatialParams", minimumDistance=1,
                                                               maximumDistance=40, rollOffFactor=1),
                          position=[3 - 6 * i, 0, 6]) for i in range(2)]),
        obj("Gulls", *gulls, children=gull_sets, position=[0, 12, 30]),
        obj("Cliff", comp("ZorvikAudioTools.AudioAnchor", AnchorName=""), position=[-8, 14, 30]),
        obj("Steps", *steps, children=step_sets),
    ]), obj("Performance", comp("Zorvik.ArcticPerformanceDebug"))]


def arctic_show():
    """The sky show: a timeline everyone in the session sees at the same
    moment, whose activation track brings the aurora's shimmer in and out.
    The configuration picks the timelines before the show starts."""
    at = "/Props/SkyShow"
    return [obj("SkyShow",
                comp("Zorvik.TimelineSync", mode=0, timelineNames=["AuroraShow"]),
                comp("Zorvik.TimelineSyncConfiguration",
                     Configurations=[{"Name": "Everyone", "IsDefaultConfiguration": True,
                                      "TimelineNames": ["AuroraShow"]}]),
                comp("Zorvik.NetAutoObject"),
                children=[obj("AuroraShow",
                              comp("Engine.PlayableDirector", playableAsset={"resource": "Timelines/ArcticAurora"},
                                   playOnAwake=False, bindingTracks=["Shimmer"],
                                   bindingObjects=[ref(at + "/AuroraShow/Shimmer")]),
                              children=[obj("Shimmer", source("AuroraShimmer", 0.01, ("Mixers/Arctic", "SFX")),
                                            comp("Zorvik.ZorvikAudioClip", m_audioSourceToUse=ref(at + "/AuroraShow/Shimmer")),
                                            comp("Zorvik.ZorvikAudioActivationTrack", m_stopOnDisable=True,
                                                 m_timelineAsset={"resource": "Timelines/ArcticAurora"},
                                                 m_audioTimelineRef=ref(at + "/AuroraShow")),
                                            active=False, position=[0, 20, 40])])])]


def library_sounds():
    """The Library's fire (a standard sequence through a low-pass bus), its
    clock (a linear sequence of ticks) and now and then a page turning (a
    randomised sequence), all under the session's ducking; the audio check
    list and the spawner that builds further page containers."""
    at = "/Props/Sounds"
    fire, fire_sets = sequence("StandardAudioSequencer", at + "/Fire", [("Crackle", "FireCrackle", 1)], ("Mixers/Library", "SFX"),
                               PlayOnAwake=True, UseClipDuration=True, busFilters=[0])
    clock, clock_sets = sequence("LinearAudioSequence", at + "/Clock", [("Tick", "ClockTick", 1)], ("Mixers/Library", "SFX"),
                                 PlayOnAwake=True, UseClipDuration=False, ClipDuration=1)
    pages, page_sets = sequence("RandomisedAudioSequence", at + "/Pages",
                                [("Page0", "PageTurn0", 1), ("Page1", "PageTurn1", 1)], ("Mixers/Library", "SFX"),
                                SequenceOrder=1, PlayOnAwake=True, UseClipDuration=False, VariableDuration=True,
                                _durationMin=20, _durationMaximum=45)
    return [obj("Sounds", comp("Zorvik.AudioChecker", DoTest=False,
                               AkList=[{"RefName": "Fire"}, {"RefName": "Clock"}, {"RefName": "Pages"}]),
                comp("Zorvik.ReverbSnapshots", m_nameToCallList="Library"),
                comp("Zorvik.ZorvikAudioContainerSpawner", m_sceneMixerRef=ref("/Audio"),
                     m_templateParentName="Pages"),
                children=[obj("Fire", *fire, children=fire_sets, position=[0, 0.3, -3]),
                          obj("Clock", *clock, children=clock_sets, position=[2.5, 1.8, -2]),
                          obj("Pages", *pages, children=page_sets, position=[-2, 1, -1])]),
            obj("Diagnostics", children=[
                obj("RollGauge", comp("Zorvik.RollGauge", local=ref("/Props/Diagnostics/RollGauge/Local"),
                                      world=ref("/Props/Diagnostics/RollGauge/World"),
                                      gauge=ref("/Props/Diagnostics/RollGauge/Readout")),
                    children=[obj("Local"), obj("World"),
                              obj("Readout", comp("Engine.RectTransform"), comp("Engine.Text", fontSize=14))],
                    position=[0, 2.5, 3]),
            ])]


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
        obj("Orrery", comp("Engine.Animator", states=["Idle", "Spin"], triggers=["Spin"], layers=["Base Layer"],
                           clips=[{"name": "Idle", "length": 4}, {"name": "Spin", "length": 6}]),
            comp("Engine.BoxCollider", size=[0.6, 0.6, 0.6]),
            comp("Zorvik.AnimTriggerFromUITap", m_trigger="Spin"),
            comp("Zorvik.AnimationSequencer", sequences=[]),
            comp("Zorvik.AnimationAudioSync", minPlayDelayTime=3),
            comp("Zorvik.ZorvikAudioAnimEvent"),
            children=[obj("Chime", source("ExhibitChime", 0.01, ("Mixers/Gallery", "SFX"), spatial=1.0),
                          comp("Zorvik.ZorvikAudioClip", m_audioSourceToUse={"ref": at + "Orrery/Chime"}))],
            position=[2, 1.2, 4]),
        obj("OrrerySpin", comp("ZorvikAudioTools.AnimationEventSequencer", AnimatedObjectName="Orrery",
                               AudioSources=[{"ref": at + "OrrerySpin/Whirr"}], OneShot=True,
                               ValidEvents=["Spin"], StopEvents=["Idle"]),
            children=[obj("Whirr", source("DroneHum", 0.01, ("Mixers/Gallery", "SFX"), spatial=1.0))],
            position=[2, 1.2, 4]),
        obj("Spider", comp("Zorvik.Spiderlook"), comp("Engine.BoxCollider", size=[0.4, 0.2, 0.4]),
            position=[-1.5, 2.4, 4]),
        obj("Pulse", comp("Zorvik.KX_AudioSequencer", mixer={"mixer": "Mixers/Gallery", "group": "SFX"},
                          clips=[{"resource": "Audio/Scenes/GalleryPulse"}] * 2,
                          sequences=[{"sequence": [[1, 0], [0, 0], [1, 50], [0, 0]]}], tracks=[0])),
    ])]


PROPS = {
    "Library": common("Library", 1.0, 1.0) + lighting("Library", [1, 0.95, 0.85, 1], 0.4, [0, 0.3, -3]) + [
        obj("SessionMix", comp("Zorvik.Mixer", voipGroup={"mixer": "Mixers/Library", "group": "VOIP"}),
            comp("Zorvik.DuckAudioWhenInSession",
                 normalMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 duckedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 mutedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"}),
            comp("Zorvik.AudioDipper", DuckIfActive=[], MuteIfActive=[], CheckFrequency=1, transitionTime=1)),
    ] + library_sounds(),
    "Arctic": common("Arctic", 1.5, 0.8) + lighting("Arctic", [0.85, 0.9, 1, 1], 0.6, None) + arctic_sounds() +
    arctic_show(),
    # The gallery's sky: a stereo cube strip, each eye its own six faces.
    "Gallery": common("Gallery", 1.0, 1.0, sky=(
        comp("Engine.Skybox"),
        comp("Zorvik.TextureStereoCubemaps", texture={"resource": "Skies/GalleryStereoSky"}))) + gallery_scripts(),
    # The 360 viewer's stereo video mode: the sky camera switches the viewing
    # sphere's half of a top-bottom video per eye.
    "VuzIvorada360": common("VuzIvorada360", 1.0, 1.0, sky=(
        comp("Engine.Skybox"),
        comp("Zorvik.StereoCubemaps", flickme=ref("/VuzIvorada360/Viewer/Sphere")))),
    # The theatre of the movie feed: its screens and player are the scene's own.
    "VideoBowl": common("VideoBowl", 1.0, 1.0),
}


def ar_environment(default_scale, floor):
    """An AR sub-scene: the environment on the place's floor centre, its light
    for the camera's estimate, and the distance audio beside it."""
    at = "/AREnvironment/"
    return {"name": None, "objects": [
        obj("AREnvironment",
            comp("Zorvik.AREnvironment", m_default_scale=default_scale, m_floor_transform=ref(at + "Floor"),
                 m_ambient_estimate=ref(at + "ARLight")),
            comp("Zorvik.ARAudioManager"),
            children=[obj("Floor", position=floor),
                      obj("ARLight", comp("Engine.Light", type=1, intensity=1))]),
    ]}


# The AR sub-scenes written here: the start place's reading room stands on the
# chosen surface with its floor centre (the scene's centre) on it.
AR_SCENES = {
    "Library": ar_environment(1, [0, 0, 0]),
}


def ar_scene_text(scene, content):
    content = dict(content)
    content["name"] = scene + "AR"
    return json.dumps(content, indent=2) + "\n"


def names_ar_scene(text, scene):
    """Whether the place's "MultiSceneLite" loads scenes/<scene>AR.json under the AR tag."""
    for o in json.loads(text).get("objects", []):
        for c in o.get("components", []):
            if c.get("type") != "Zorvik.MultiSceneLite":
                continue
            f = c.get("fields", {})
            for tag, path, name in zip(f.get("subScenesTags", []), f.get("subScenePaths", []),
                                       f.get("subSceneNames", [])):
                if tag == "AR" and path == "scenes/%sAR.json" % scene and name == scene + "AR":
                    return True
    return False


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
    for scene, content in sorted(AR_SCENES.items()):
        path = os.path.join(ROOT, scene + "AR.json")
        new = ar_scene_text(scene, content)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != new:
            if check:
                stale.append(path)
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(new)
        with open(os.path.join(ROOT, scene + ".json"), encoding="utf-8") as f:
            if not names_ar_scene(f.read(), scene):
                print("%s.json: its MultiSceneLite does not load %sAR under the AR tag" % (scene, scene))
                return 1
    if stale:
        print("scene props out of date (run tools/gen_scene_props.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
