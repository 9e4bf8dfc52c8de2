#!/usr/bin/env python3
"""Writes the "Props" object of each listed experience's scene (and the few
objects that must stand under the experience's own object): the scene camera,
the spatial and mixer settings, the scene's lights, sounds and scripts, which
are the same kind of objects in every place and differ only in a few values.

Usage: tools/gen_scene_props.py [--check]
The object is the last of the scene's root objects; everything before it is
the scene's own, hand-written part and is left as it is, but for the objects
of ROOT_CHILDREN, which stand among the experience object's children before
its picture gallery: a scene object whose fields the host shares with the
members (a show's start) must be below the experience's object. With --check nothing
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


def obj(name, *components, children=None, position=None, active=None, layer=None, tag=None):
    o = {"name": name}
    if position is not None:
        o["transform"] = {"position": position}
    if active is not None:
        o["active"] = active
    if layer is not None:
        o["layer"] = layer
    if tag is not None:
        o["tag"] = tag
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
    The configuration picks the timelines before the show starts. It stands
    under the experience's object, so that the host's start reaches the
    members (fields of objects outside it are not shared)."""
    at = "/Arctic/SkyShow"
    return obj("SkyShow",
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
                                            active=False, position=[0, 20, 40])])])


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


# Colliders of props nobody points at stay out of the gaze and touch ray casts.
IGNORE_RAYCAST = 2


def clip_obj(name, at, clip, group, volume=0.01, container=False, position=None):
    """A sound object the scene scripts find by its name: an engine source of
    one of the place's clips with the app's clip component on it (and, with
    `container`, a sequence container over that one clip)."""
    path = at + "/" + name
    comps = [source(clip, volume, group, spatial=1.0), comp("Zorvik.ZorvikAudioClip", m_audioSourceToUse=ref(path))]
    if container:
        comps.append(comp("Zorvik.ZorvikAudioSequenceContainer", m_audioClips=[ref(path)]))
    return obj(name, *comps, position=position)


def arctic_cliff():
    """The cliff across the bay: rocks that crack, fall and bounce off a
    ledge and the scree, the hut's door that swings on its winch, and the ice
    tunnel's mix; all far from the seats."""
    at = "/Props/Rockfall"
    sfx = ("Mixers/Arctic", "SFX")
    return [obj("Rockfall", children=[
        clip_obj("RockFallSound", at, "IceCreak0", sfx),
        clip_obj("RockBounceSound", at, "IceCreak1", sfx),
        clip_obj("HutDoorSound", at, "SnowStep0", sfx),
        obj("RockCrack", source("IceCreak1", 0.01, sfx, spatial=1.0),
            comp("Zorvik.ZorvikAudioClip", m_audioSourceToUse=ref(at + "/RockCrack")),
            comp("Engine.ParticleSystem", startLifetime=4),
            comp("Engine.BoxCollider", isTrigger=True, size=[6, 20, 6]),
            comp("Zorvik.FallingRocksAudio", m_rockFallingAudioObjectName="RockFallSound",
                 m_rockBounceAudioObjectName="RockBounceSound", m_rockCrackAudioObjectName="RockCrack"),
            position=[0, 12, 0], layer=IGNORE_RAYCAST),
        obj("Ledge", comp("Engine.BoxCollider", isTrigger=True, size=[4, 1, 4]),
            comp("Zorvik.BouncingRocksAudioTrigger", m_nameOfAudioObject="RockBounceSound"),
            position=[0, 2, 0], layer=IGNORE_RAYCAST),
        obj("Scree", source("SnowStep1", 0.01, sfx, spatial=1.0),
            comp("Zorvik.ZorvikAudioClip", m_audioSourceToUse=ref(at + "/Scree")),
            comp("Engine.BoxCollider", isTrigger=True, size=[4, 1, 4]),
            comp("Zorvik.FallingRockAudioTrigger"), position=[0, 8, 0], layer=IGNORE_RAYCAST),
        obj("Boulder", comp("Engine.BoxCollider", size=[0.5, 0.5, 0.5]), position=[4, 0, 0],
            layer=IGNORE_RAYCAST, tag="AudioTrigger"),
        obj("IceTunnel", comp("Zorvik.TunnelAudioSnapshot", mixer={"resource": "Mixers/Arctic"},
                              underMix="Snapshot", notUnderMix="Snapshot"), position=[0, 0, -10]),
        obj("HutDoor", comp("Zorvik.ObjectIsMoving", AudioObjectName="HutDoorSound"),
            comp("Zorvik.MoveAroundScript", startpos=[30, 0, 20], endpos=[27, 0, 20], dir=[-1, 0, 0])),
        obj("HutWinch", comp("Zorvik.NewObjectIsMoving", ObjectToTestName="HutDoor"),
            children=[obj("WinchSound", comp("Engine.AudioSource", playOnAwake=False))]),
        obj("HutLever", comp("Zorvik.TriggerAudio"), comp("Zorvik.TriggerAudioSlideSwitch")),
    ], position=[25, 0, 25])]


def arctic_ice_cave():
    """The ice cave under the cliff: a drop that falls, splashes on the cave
    floor with a ring and a drip sound, a glow that flickers through its
    sprite sheet, and the low sun's flare that fades with the view."""
    at = "/Props/IceCave"
    return [obj("IceCave", comp("Zorvik.TriggerCaveSFX"), children=[
        clip_obj("CaveDripSound", at, "IceCreak0", ("Mixers/Arctic", "SFX"), container=True),
        obj("CaveFloor", comp("Engine.BoxCollider", size=[2, 2, 3]), layer=IGNORE_RAYCAST),
        obj("CaveDrip", comp("Engine.MeshRenderer"),
            comp("Zorvik.waterdrip", splash=ref(at + "/CaveSplash"), splashObj=ref(at + "/CaveRing"),
                 sfxname="CaveDripSound", floorBox=ref(at + "/CaveFloor"), mr=ref(at + "/CaveDrip")),
            position=[0, 3, 0]),
        obj("CaveSplash", comp("Engine.ParticleSystem"), comp("Zorvik.SplashStartSFXScript"), active=False),
        obj("CaveRing", comp("Engine.MeshRenderer"), comp("Zorvik.WaterTimer"), active=False),
        obj("CaveGlow", comp("Engine.MeshRenderer", sharedMaterials=[{"resource": "SceneMaterials/GlowSprites"}]),
            comp("Zorvik.RandomlyAnimateSprite", delay=0.5, delayNeg=-0.2, delayPos=0.2, moreFirstFrame=0.2,
                 flickerRate=0.3, SFX_Object="CaveDripSound", SFX_frames=[2, 2])),
        obj("LowSun", comp("Engine.LensFlare", brightness=0.9), comp("Zorvik.FadeLensFlare"), position=[20, 20, 5]),
    ], position=[-20, 0, 10])]


def arctic_helipad():
    """The research station's helicopter, whose approach to its pad every
    member sees in the same phase, the terns whose calls the host draws for
    everyone, and the shout each seat's talk effect plays."""
    at = "/Props/Helipad"
    sfx = ("Mixers/Arctic", "SFX")
    return [obj("Helipad", children=[
        clip_obj("RotorSound", at, "ArcticWind", sfx),
        clip_obj("PadThud", at, "IceCreak1", sfx),
        obj("Terns", children=[clip_obj("Tern%d" % i, at + "/Terns", "Gull%d" % (i % 2), sfx) for i in range(4)]),
        obj("Helicopter", comp("Engine.Animator", states=["Approach", "Hover"],
                               clips=[{"name": "Approach", "length": 10}, {"name": "Hover", "length": 20}],
                               layers=["Base Layer"]),
            comp("Zorvik.AnimationSync", helicopterApproachState="Approach", loopToElement=0, animationList=[
                {"delay": 5, "animationName": "Approach", "time": 10,
                 "delaySFX": [{"audioObjName": "PadThud", "time": 2}], "SFX": [{"audioObjName": "RotorSound", "time": 0}],
                 "Particle_VFX": [{"Particles": ref(at + "/Helicopter/Dust"), "Position": ref(at + "/Helicopter/Pad"),
                                   "time": 4, "audioObjectName": "PadThud"}]},
                {"delay": 0, "animationName": "Hover", "time": 20}]),
            children=[obj("Dust", comp("Engine.ParticleSystem", duration=6)), obj("Pad", position=[0, 0, 5])]),
        obj("TernCalls", comp("Zorvik.AnimationRandomAudioSync", verbose=False, animationList=[
            {"timeNearlyNlate": [6, 4], "playOne": ["Tern0", "Tern1"], "targetObjectName": "Terns"},
            {"timeNearlyNlate": [12, 6], "playOne": ["Tern0", "Tern1", "Tern2", "Tern3"],
             "targetObjectName": "Terns"}])),
        obj("Shouts", children=[clip_obj("ShoutSound%d" % i, at + "/Shouts", "Gull%d" % (i % 2), sfx, container=True)
                                for i in range(4)]),
    ], position=[-15, 0, -25])]


def library_clocks():
    """The Library's grandfather clock (the host's hour, the visitor's
    minutes, chimes on the hour), the radio's hourly jingle, the reading
    room's wall clock, the globe whose shader runs on the session's clock and
    a book hidden on a shelf that three taps find."""
    at = "/Props/Clocks"
    sfx = ("Mixers/Library", "SFX")
    return [obj("Clocks", children=[
        *[clip_obj(name, at, "ClockTick", sfx) for name in
          ("grandfather_wind_up", "grandfather_bong", "grandfather_end", "big_ben_bong")],
        obj("Jingles", comp("Zorvik.ZorvikAudioSequenceContainer", m_audioClips=[ref(at + "/Jingles/Jingle")]),
            children=[clip_obj("Jingle", at + "/Jingles", "PageTurn0", sfx)]),
        obj("GrandfatherClock", comp("Zorvik.GrandfatherClock", m_hourHand=ref(at + "/GrandfatherClock/HourHand"),
                                     m_minuteHand=ref(at + "/GrandfatherClock/MinuteHand"),
                                     m_timeBetweenGrandfatherClockBongs=1.5, m_timeBetweenBigBenBongs=1.5,
                                     m_bigBenOffset=0.5),
            children=[obj("HourHand"), obj("MinuteHand")], position=[-3, 1.8, -3]),
        obj("Radio", comp("Zorvik.RadioShowHourlyJingle", jingles=ref(at + "/Jingles")), position=[3, 1, -3]),
        obj("WallClock", comp("Zorvik.WallClock", m_hourHand=ref(at + "/WallClock/Hour"),
                              m_minuteHand=ref(at + "/WallClock/Minute"), m_secondHand=ref(at + "/WallClock/Second"),
                              m_sweepSecondHand=True),
            children=[obj("Hour"), obj("Minute"), obj("Second")], position=[0, 2.5, -4]),
        obj("Globe", comp("Engine.MeshRenderer", sharedMaterials=[{"resource": "hubMaterial"}]),
            comp("Zorvik.earthNetworkTime"), position=[-3, 1, 3]),
    ]), obj("HiddenBook", comp("Engine.BoxCollider", size=[0.2, 0.3, 0.1]),
            comp("Zorvik.HiddenGem", victoryCondition=0, interactionCondition=1, requiredClicks=3,
                 externalActions=[{"actions": 1, "notificationAction": {"message": "You found the hidden book"},
                                   "triggered": 0}]),
            position=[-4, 2.2, -2], layer=14)]


def gallery_diorama():
    """The space diorama behind the exhibits: debris that flies past and a
    rocket that homes on it, an endless road, a shuttle with its trail, a
    drifting mote, a flickering sign and the carousel's beam; and the proxy
    objects kept at the visitor's head height."""
    at = "/Props/Diorama/"
    return [obj("Diorama", children=[
        obj("Junk", comp("Engine.MeshRenderer"), comp("Zorvik.SpaceJunk", startpos=[-100, 0, 0], dir=[25, 0, 0])),
        obj("Launcher", comp("Zorvik.HandleRocket")),
        obj("Rocket"), obj("Explosion"),
        obj("Road1"), obj("Road2", position=[0, 0, 10]), obj("Road3", position=[0, 0, 20]),
        obj("Roads", comp("Zorvik.RollingRoad", roadName="Road1", roadName2="Road2", roadName3="Road3", roadSpeed=4)),
        obj("Shuttle", comp("Zorvik.MoveAroundScript", startpos=[5, 1, 12], endpos=[-5, 1, 12], dir=[-2, 0, 0])),
        obj("Mote", comp("Zorvik.randomlyMoveAroundOrigin", Range=[1, 0.5, 1], TimerForMove=[10, 40])),
        obj("Sign", comp("Engine.MeshRenderer"), comp("Zorvik.flickerUVSwapper")),
        obj("Trail", comp("Engine.ParticleSystem"),
            comp("Zorvik.parentthistosomething", parentToThis=ref(at + "Shuttle"), doEmit=True)),
        obj("Carousel", comp("Zorvik.FlickerLight"), comp("Engine.MeshRenderer"),
            comp("Zorvik.HandleCarouselAndBeam", flickerer=ref(at + "Carousel"), flickerRend=ref(at + "Carousel"),
                 sfxname="CarouselSound")),
        obj("CarouselSound", comp("Zorvik.KX_Audio_Container")),
    ], position=[0, 0, 12]), obj("Proxies", comp("Zorvik.HandleProxyObjects")),
        obj("PROXY OBJECTS", position=[0, 1.2, 0])]


def probe_coefficients(scale):
    """One probe's L2 coefficients (three channels of nine) as the component stores them."""
    return {"coefficients%d%d" % (ch, i): round(scale * (ch + 1) * (0.01 + 0.001 * i), 5)
            for ch in range(3) for i in range(9)}


def videobowl_show():
    """The show the host begins: the marquee and the usher of the stage show,
    its pulsing stage lights and exit sign. It stands under the experience's
    object, so that its start and playing flag reach the members (fields of
    objects outside it are not shared), and the members' menu ball stays
    away while it plays."""
    at = "/VideoBowl/Show"
    return obj("Show", comp("Zorvik.TimelineSync", mode=1, timelineNames=["AudioShow", "StageShow"]),
               comp("Zorvik.NetAutoObject"), comp("Zorvik.DisableSystemMenuDuringShow"), children=[
        obj("AudioShow", comp("Engine.PlayableDirector"),
            children=[obj("Stage", comp("Zorvik.CESAudioControlScript", m_fadeInOnEnable=True, m_fadeInTime=2,
                                        m_targetFadeInVolume=0.8, m_StopOnDisable=True), active=False)]),
        obj("StageShow", comp("Engine.PlayableDirector", playableAsset={"resource": "Timelines/TheatreStageShow"},
                              playOnAwake=False, bindingTracks=["Marquee", "Usher"],
                              bindingObjects=[ref(at + "/StageShow/Marquee"), ref(at + "/StageShow/Usher")]),
            children=[obj("Marquee", comp("Engine.Text", text="")),
                      obj("Usher", comp("Engine.NavMeshAgent", speed=1.5), position=[0, 0, -6]),
                      obj("Aisle", position=[3, 0, -6])]),
        obj("BeginShow", comp("Zorvik.StartShow")),
        obj("StageLights", comp("Engine.MeshRenderer"),
            comp("Zorvik.pulsybox", leftSide={"colorKeys": [[0, 1, 0.2, 0.2], [0.5, 0.2, 0.2, 1], [1, 1, 0.2, 0.2]]},
                 rightSide={"colorKeys": [[0, 0.2, 1, 0.2], [0.5, 1, 1, 0.2], [1, 0.2, 1, 0.2]]},
                 leftSpeed=0.1, rightSpeed=0.15), position=[0, 4, 6]),
        obj("ExitSign", comp("Engine.MeshRenderer"),
            comp("Zorvik.pulsyColour", side={"colorKeys": [[0, 0.1, 0.6, 0.1], [0.5, 0.2, 1, 0.2], [1, 0.1, 0.6, 0.1]]},
                 speed=0.25), position=[-4, 2.5, -4]),
    ])


def videobowl_room():
    """The murmur and music before the show, the applause after it; and the
    probes that light the room with the colour of the screen's picture."""
    sfx = ("Mixers/VideoBowl", "SFX")
    probes = [[-2, 1, 0], [2, 1, 0], [0, 1, -2], [0, 1, 3]]
    baked = [[[round((ch + 1) * 0.01 * (p + 1) + 0.001 * i, 4) for i in range(9)] for ch in range(3)]
             for p in range(len(probes))]
    return [obj("ShowAudio", children=[
        clip_obj("WallaLeft", "/Props/ShowAudio", "DroneHum", sfx, position=[-3, 1, 0]),
        clip_obj("WallaRight", "/Props/ShowAudio", "DroneHum", sfx, position=[3, 1, 0]),
        clip_obj("Music", "/Props/ShowAudio", "GalleryPulse", sfx),
        clip_obj("Applause", "/Props/ShowAudio", "PageTurn1", sfx),
        obj("Holding", comp("Zorvik.CESHoldingPatternAudio", m_theatreWallaLeft=ref("/Props/ShowAudio/WallaLeft"),
                            m_theatreWallaRight=ref("/Props/ShowAudio/WallaRight"),
                            m_holdingPatternMusic=ref("/Props/ShowAudio/Music"),
                            m_AudienceApplause=ref("/Props/ShowAudio/Applause")),
            children=[obj("EndOfShow", comp("Zorvik.FadeOutHoldingAudioTrigger"), active=False)]),
    ]), obj("ScreenLight",
            comp("Engine.LightProbeGroup", probePositions=probes, bakedProbes=baked),
            comp("Zorvik.DynamicLightProbeLayers", screenObject=ref("/VideoBowl/Screen"), bakeLightColour=[1, 1, 1, 1],
                 bakeDirectionalIntensity=1.0, bakeAmbientIntensity=0.1, liveAmbientIntensity=0.001,
                 baseLightCoefficients=[probe_coefficients(p + 1) for p in range(len(probes))],
                 layerLightCoefficients=[probe_coefficients(0.5) for _ in probes],
                 ambientLightCoefficients=[probe_coefficients(0.1) for _ in probes]))]


PROPS = {
    "Library": common("Library", 1.0, 1.0) + lighting("Library", [1, 0.95, 0.85, 1], 0.4, [0, 0.3, -3]) + [
        obj("SessionMix", comp("Zorvik.Mixer", voipGroup={"mixer": "Mixers/Library", "group": "VOIP"}),
            comp("Zorvik.DuckAudioWhenInSession",
                 normalMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 duckedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"},
                 mutedMix={"mixer": "Mixers/Library", "snapshot": "Snapshot"}),
            comp("Zorvik.AudioDipper", DuckIfActive=[], MuteIfActive=[], CheckFrequency=1, transitionTime=1)),
    ] + library_sounds() + library_clocks(),
    "Arctic": common("Arctic", 1.5, 0.8) + lighting("Arctic", [0.85, 0.9, 1, 1], 0.6, None) + arctic_sounds() +
    arctic_cliff() + arctic_ice_cave() + arctic_helipad(),
    # The gallery's sky: a stereo cube strip, each eye its own six faces.
    "Gallery": common("Gallery", 1.0, 1.0, sky=(
        comp("Engine.Skybox"),
        comp("Zorvik.TextureStereoCubemaps", texture={"resource": "Skies/GalleryStereoSky"}))) + gallery_scripts() +
    gallery_diorama(),
    # The 360 viewer's stereo video mode: the sky camera switches the viewing
    # sphere's half of a top-bottom video per eye.
    "VuzIvorada360": common("VuzIvorada360", 1.0, 1.0, sky=(
        comp("Engine.Skybox"),
        comp("Zorvik.StereoCubemaps", flickme=ref("/VuzIvorada360/Viewer/Sphere")))),
    # The theatre of the movie feed: its screens and player are the scene's own;
    # the show the host begins and the screen-lit probes are written here.
    "VideoBowl": common("VideoBowl", 1.0, 1.0) + videobowl_room(),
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


# Objects written under an experience's own object (its root's children),
# before the picture gallery that tools/gen_scene_points.py keeps last there.
ROOT_CHILDREN = {"VideoBowl": [videobowl_show()], "Arctic": [arctic_show()]}
GALLERY_MARK = ',\n        {\n          "name": "PictureGallery",'


def render_root_children(text, scene, children):
    root = text.find('\n      "name": "%s",' % scene)
    opened = text.find('\n      "children": [', root)
    if root < 0 or opened < 0:
        raise SystemExit("no experience root with children in " + scene)
    for child in children:
        mark = ',\n        {\n          "name": "%s",' % child["name"]
        at = text.find(mark, opened, text.find("\n      ]", opened))
        if at >= 0:
            end = text.find("\n        }", at + len(mark))
            text = text[:at] + text[end + len("\n        }"):]
        close = text.find("\n      ]", opened)
        gallery = text.find(GALLERY_MARK, opened, close)
        at = gallery if gallery >= 0 else close
        lines = json.dumps(child, indent=2).splitlines()
        text = text[:at] + ",\n" + "\n".join("        " + line for line in lines) + text[at:]
    return text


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
        if scene in ROOT_CHILDREN:
            new = render_root_children(new, scene, ROOT_CHILDREN[scene])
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
