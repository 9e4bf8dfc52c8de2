#pragma once
// The scene root of an experience: its id and the settings other parts read
// while it is current (menu and video-control placement, fade-in, spectator
// viewpoints, selfie field of view, audio routing). It finds its scene
// camera and definition, and once the experience's sub-scenes are complete
// (at most 20 s) registers itself with the registry, which starts the
// loader's post-load step: an experience scene finishes loading the same way
// whoever loaded it.

#include <memory>
#include <string>

#include "avatar/live/BreathInfo.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace Engine

namespace Zorvik {

class SceneDefinition;

class Experience : public BaseComponent {
public:
    static constexpr double REGISTER_TIMEOUT_S = 20;

    std::string experienceID;
    float menuVerticalOffset = 0;
    float menuForwardOffset = 0;
    float menuBallVerticalOffset = 0;
    float menuBallVerticalOffsetSpectate = 0;
    float videoControlsVerticalOffset = 0;
    float videoControlsForwardOffset = 0;
    float MenuBallForwardOffset = 0;
    float visualFade0 = 0;
    float visualFade1 = 1;
    float audioFade0 = 0;
    float audioFade1 = 1;
    float fadeTime = 2;  // seconds
    bool IsHDEnvironment = false;
    bool IsAREnvironment = false;
    bool floatingFeet = false;
    // The scene's visible breath; none in most places.
    Engine::Ref<BreathInfo> BreathingEffects;
    Engine::Ref<Engine::GameObject> spectatePoint;
    Engine::Ref<Engine::GameObject> spectatePoint2;
    Engine::Ref<Engine::GameObject> spectatePoint3;
    Engine::Ref<Engine::GameObject> spectatePoint4;
    float SelfieFOV_Hack = 60;
    std::shared_ptr<Engine::AudioMixer> mainAudioMixerCopy;
    std::shared_ptr<Engine::AudioMixer> sceneSpecificAudioMixer;
    std::shared_ptr<Engine::AudioMixerGroup> unifiedSpatialAudioMixerGroup;
    std::string MovieTheatreName;
    // Set at wake and registration, not in the scene data.
    Engine::Ref<Engine::Camera> modelCamera;
    Engine::Ref<SceneDefinition> sceneDefinition;

    // The registry's current experience, or none.
    static Experience* Current();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    Engine::Coroutine RegisterWhenLoadComplete();
    void DelayStartExt_OnSubsceneLoadCompleted();
    void FindModelCamera();
    void SetPerExperienceLodBias();

private:
    bool m_woken = false;
};

}  // namespace Zorvik
