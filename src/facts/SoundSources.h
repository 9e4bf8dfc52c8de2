#pragma once
// What the sound toolkit (audio/) reaches of the floors above it: the scene's
// sub-scene loader and its scene definition, the voice receivers the mixer
// fades and the voice transmitter it gives reverb, the animation an audio
// sequence follows, the welcome cast's hold on the scene sounds, the
// headphone detection and the developers' plotting surface. Those classes
// are named here only as handles: their owners install the calls that look
// inside once per process, when they register their components. Until then,
// and in a program without them, the callers do without: no loader, no scene
// centre, no voice to fade, no animation, no cast, nothing plotted.

#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Zorvik {

class AnimationSync;
class MultiSceneLite;
class NetVoiceReceive;
class PlotOnMe;
class SceneDefinition;

class SoundSources {
public:
    struct Calls {
        // The sub-scene loader that woke last (none: none), and whether its load has finished.
        Engine::Ref<MultiSceneLite> (*subSceneLoader)() = nullptr;
        bool (*loadHasFinished)(const MultiSceneLite& loader) = nullptr;
        // The definition under the scene's "SceneData" object (none: no such
        // object or none under it), and its centre (null: none).
        Engine::Ref<SceneDefinition> (*sceneDefinition)() = nullptr;
        Engine::Transform* (*sceneCentre)(const SceneDefinition& definition) = nullptr;
        // A voice receiver: a handle to it, its object, a fade to a volume
        // (0 to 1), and taking the mixer's volumes again.
        Engine::Ref<NetVoiceReceive> (*voiceHandle)(NetVoiceReceive* receiver) = nullptr;
        Engine::GameObject* (*voiceObject)(NetVoiceReceive& receiver) = nullptr;
        void (*fadeVoice)(NetVoiceReceive& receiver, float volume) = nullptr;
        void (*updateVoiceVolume)(NetVoiceReceive& receiver) = nullptr;
        // The object of the first voice transmitter, or null.
        Engine::GameObject* (*transmitterObject)() = nullptr;
        // The animation sync on an object (none: none), and whether it holds
        // the helicopter on its pad.
        Engine::Ref<AnimationSync> (*animationSyncOn)(Engine::GameObject& object) = nullptr;
        bool (*helicopterOnHeliPad)(AnimationSync& sync) = nullptr;
        // The welcome cast switches its later destinations under its own
        // control: a load it makes keeps the scene sounds.
        bool (*castHoldsSound)() = nullptr;
        // Makes the headphone detection's state, which starts it watching.
        void (*prepareHeadphones)() = nullptr;
        // The first live plotting surface (null: none); its size in pixels;
        // a new blank picture; one pixel.
        PlotOnMe* (*findPlot)() = nullptr;
        Engine::Vector2 (*plotSize)(const PlotOnMe& paper) = nullptr;
        void (*clearPlot)(PlotOnMe& paper) = nullptr;
        void (*plot)(PlotOnMe& paper, int x, int y, float r, float g, float b, float a) = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static Engine::Ref<MultiSceneLite> SubSceneLoader() {
        return Get().subSceneLoader ? Get().subSceneLoader() : Engine::Ref<MultiSceneLite>();
    }
    static bool LoadHasFinished(const MultiSceneLite* loader) {
        return loader && Get().loadHasFinished && Get().loadHasFinished(*loader);
    }
    static Engine::Ref<SceneDefinition> FindSceneDefinition() {
        return Get().sceneDefinition ? Get().sceneDefinition() : Engine::Ref<SceneDefinition>();
    }
    static Engine::Transform* SceneCentre(const SceneDefinition* definition) {
        return definition && Get().sceneCentre ? Get().sceneCentre(*definition) : nullptr;
    }
    static Engine::Ref<NetVoiceReceive> VoiceHandle(NetVoiceReceive* receiver) {
        return Get().voiceHandle ? Get().voiceHandle(receiver) : Engine::Ref<NetVoiceReceive>();
    }
    static Engine::GameObject* VoiceObject(NetVoiceReceive* receiver) {
        return receiver && Get().voiceObject ? Get().voiceObject(*receiver) : nullptr;
    }
    static void FadeVoice(NetVoiceReceive& receiver, float volume) {
        if (Get().fadeVoice) Get().fadeVoice(receiver, volume);
    }
    static void UpdateVoiceVolume(NetVoiceReceive& receiver) {
        if (Get().updateVoiceVolume) Get().updateVoiceVolume(receiver);
    }
    static Engine::GameObject* TransmitterObject() {
        return Get().transmitterObject ? Get().transmitterObject() : nullptr;
    }
    static Engine::Ref<AnimationSync> AnimationSyncOn(Engine::GameObject& object) {
        return Get().animationSyncOn ? Get().animationSyncOn(object) : Engine::Ref<AnimationSync>();
    }
    static bool HelicopterOnHeliPad(AnimationSync* sync) {
        return sync && Get().helicopterOnHeliPad && Get().helicopterOnHeliPad(*sync);
    }
    static bool CastHoldsSound() { return Get().castHoldsSound && Get().castHoldsSound(); }
    static void PrepareHeadphones() {
        if (Get().prepareHeadphones) Get().prepareHeadphones();
    }
    static PlotOnMe* FindPlot() { return Get().findPlot ? Get().findPlot() : nullptr; }
    static Engine::Vector2 PlotSize(const PlotOnMe& paper) {
        return Get().plotSize ? Get().plotSize(paper) : Engine::Vector2(0, 0);
    }
    static void ClearPlot(PlotOnMe& paper) {
        if (Get().clearPlot) Get().clearPlot(paper);
    }
    static void Plot(PlotOnMe& paper, int x, int y, float r, float g, float b, float a) {
        if (Get().plot) Get().plot(paper, x, y, r, g, b, a);
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
