#pragma once
// The pitch of one set: fixed or drawn from a range.

#include <memory>

#include "audio/AbstractRestorableScriptableObject.h"
#include "audio/AudioSet.h"

namespace Zorvik::ZorvikAudioTools {

class AudioSourcePitchConfig : public AbstractRestorableScriptableObject {
public:
    AudioSourcePitchConfig() : AbstractRestorableScriptableObject("AudioSourcePitchConfig") {}
    std::shared_ptr<AudioSet> Set;
    // The older way to name the set; bound to one at sequence start.
    Engine::Ref<Engine::AudioSource> Source;
    float Pitch = 1;
    bool Randomise = false;
    float MinimumPitch = 1;
    float MaximumPitch = 1;
};

}  // namespace Zorvik::ZorvikAudioTools
