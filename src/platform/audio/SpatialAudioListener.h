#pragma once
// Stand-in for an object-based spatial-audio renderer's listener. Sources
// whose object carries an enabled SpatialAudioSource are rendered through it:
// while an enabled SpatialAudioListener exists on an active object, their
// output goes (after their filters) into this listener's output group
// instead of their own; while none does, they are silent, as a renderer whose
// listener is off renders nothing. Distance and pan still follow the engine
// AudioListener. Scene data names it "Engine.SpatialAudioListener".

#include <memory>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/engine/Behaviour.h"

namespace Engine {

class SpatialAudioListener : public Behaviour {
public:
    SpatialAudioListener();
    ~SpatialAudioListener() override;

    // Where spatialised output goes; null: each source's own group.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    void Awake() override;
    void OnDestroy() override;

private:
    bool m_registered = false;
};

}  // namespace Engine
