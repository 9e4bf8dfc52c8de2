#pragma once
// The process-wide owner of spatial audio, placed once by the pre-boot and
// kept for the whole run. When it wakes it builds its spatializer (the
// renderer adapter, whose listener object is made from the template
// "DTS/DTSAudioListener" under this object); every frame the listener follows
// TrackedTransform while that is set and alive.
//
// It carries the audio life-cycle around experience loads: PreLoadExperience
// sets and sends FadingOut (except while the welcome cast switches its later
// destinations itself); the old scene's mixer sends FadedOut once silent;
// PostLoadExperience sends Default. Of the states it hears, whoever sent
// them, it records only Default and FadedOut, and tells the spatializer of
// every one: FadedOut turns the listener off, Default on.

#include <memory>

#include "audio/AbstractAudioSpatializer.h"
#include "audio/AudioSystemLifeCycleEvent.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "xr/reality/ViewModeChanged.h"

namespace Engine {
class AudioMixerGroup;
}

namespace Zorvik {

struct PreLoadExperience;
struct PostLoadExperience;

class AudioSystem : public Singleton<AudioSystem> {
public:
    // The one spatializer; none until the component wakes.
    std::unique_ptr<AbstractAudioSpatializer> spatializer;
    // Written and read by the scene mixer only: in a shared session with
    // others, and the SFX level noted when it began.
    bool inGroupSession = false;
    float cachedSoloSessionVol = 0;

    Engine::Transform* TrackedTransform() const { return _trackedTransform.get(); }
    void SetTrackedTransform(Engine::Transform* value);
    const std::shared_ptr<Engine::AudioMixerGroup>& OutputMixerGroup() const { return _mixerGroup; }
    void SetOutputMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> value);
    AudioLifeCycleStates AudioState() const { return _audioState; }

    // Moves the listener (the mixer places it at the scene centre).
    void UpdateSpatializerPosition(const Engine::Vector3& pos);

    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnAudioLifeCycleEvent(const void* sender, AudioSystemLifeCycleEvent& e);
    // A view-mode change (mono or stereo): the listener follows the active
    // listener component once the frame is over.
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void LoadSpatializerListener();
    Engine::Coroutine WaitForSpatialiserParentChange();

    void Update() override;

protected:
    // Builds the spatializer, registers, adds the bus handlers (never
    // removed while it lives) and starts the headphone detection, so that the
    // sessions' invite and join rules hear the route from the start.
    void Wake() override;
    void Teardown() override;

private:
    Engine::Ref<Engine::Transform> _trackedTransform;
    std::shared_ptr<Engine::AudioMixerGroup> _mixerGroup;
    AudioLifeCycleStates _audioState = AudioLifeCycleStates::Default;
    bool m_handlersAdded = false;
};

}  // namespace Zorvik
