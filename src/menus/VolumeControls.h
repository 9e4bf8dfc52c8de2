#pragma once
// The volume screen: a small panel with level sliders for voice chat, sound
// effects and the microphone, optionally one for videos, a selector for the
// microphone when the device has more than one, the name of the microphone
// in use and a live level meter of the user's own voice.
//
// At most one screen is open per runtime: Show instantiates the volume
// template and pushes it on the UI stack; popping it runs
// CloseVolumeControl, which stores the voice, effects and microphone levels
// and destroys the panel half a second later. Every slider move goes to the
// mixer at once so that the user hears it; the voice and microphone levels
// are stored here (as slider values 0..100, never the microphone gain) when
// the user lets go of a slider and again when the screen closes.
//
// Without the video row the panel is kShortenedBy units shorter from below.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "voice/NetVoiceTransmit.h"

namespace Engine {
class GameObject;
class RectTransform;
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class NetBehaviourVoiceComms;
class NodeUI;
class VRSlider;
class VUMeter;

class VolumeControls : public BaseComponent {
public:
    enum class volumeFlags : std::int32_t { none = 0, video = 1, sfxcomms = 2, all = 3 };

    // How much shorter the panel is without its video row.
    static constexpr float kShortenedBy = 82;
    // Between the close and the panel's destruction.
    static constexpr double kDestroyDelay_s = 0.5;
    static constexpr float kSliderScale = 0.5f;

    // --- template data ---
    Engine::Ref<NodeUI> m_nodeUI;
    Engine::Ref<Engine::RectTransform> m_volumeSliderParent;
    Engine::Ref<Engine::RectTransform> m_sfxSliderParent;
    Engine::Ref<Engine::RectTransform> m_videoSliderParent;
    Engine::Ref<Engine::RectTransform> m_micSliderParent;
    Engine::Ref<Engine::RectTransform> m_micSelectorParent;
    Engine::Ref<Engine::RichTextLabel> MicLabel;
    Engine::Ref<VUMeter> m_vuMeter;

    // --- run-time state ---
    Engine::Ref<VRSlider> m_volumeSlider;
    Engine::Ref<VRSlider> m_sfxSlider;
    Engine::Ref<VRSlider> m_micSlider;
    Engine::Ref<VRSlider> m_videoSlider;
    Engine::Ref<VRSlider> m_micSelector;
    // The microphone list changed: the next selector set-up rebuilds it.
    bool forceMicSliderReset = false;

    // A volume screen is open in this runtime.
    static bool IsActive();
    // Opens the screen; ignored while one is open.
    static void Show(volumeFlags flags);
    // The open screen's component, or null.
    static VolumeControls* Current();
    // The open screen's instantiated template, or null.
    static Engine::GameObject* CurrentObject();

    // Stores the voice, effects and microphone levels and closes the screen.
    void CloseVolumeControl();

    // Setters called by the sliders with (slider, value, final).
    void SetVideoVolume(VRSlider* slider, float value, bool final);
    void SetCommsVolume(VRSlider* slider, float value, bool final);
    void SetSFXVolume(VRSlider* slider, float value, bool final);
    void SetMicVolume(VRSlider* slider, float value, bool final);
    void SetSelectedMic(VRSlider* slider, float value, bool final);

    void DoVolume(volumeFlags flags);
    // Builds, updates or removes the microphone selector from the local
    // avatar's microphones.
    void ConfigureSelector();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterFields(Engine::ComponentFields<VolumeControls>& f);

private:
    void OnMicrophonesUpdated(const void* sender, NetVoiceTransmit::MicrophonesUpdated& e);
    VRSlider* MakeSlider(const char* name, float initialValue, void (VolumeControls::*setter)(VRSlider*, float, bool),
                         bool pips, float max, Engine::RectTransform* holder);
    void ShowMicName(NetBehaviourVoiceComms* voice);
    bool m_subscribed = false;
};

constexpr bool operator&(VolumeControls::volumeFlags a, VolumeControls::volumeFlags b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

}  // namespace Zorvik
