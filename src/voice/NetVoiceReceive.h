#pragma once
// Plays the voice of one remote avatar. Only what the scene mixer drives is
// here so far: the output level (its own scale times the mixer's AR voice
// multiplier) and the fade of that scale to a new voice volume.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class NetVoiceReceive : public BaseComponent {
public:
    // Seconds for a fade over the whole volume range.
    float fadeTime = 1;
    // The source the voice plays on.
    Engine::Ref<Engine::AudioSource> m_audioSource;

    // The receiver's own level scale, 0..1.
    float audioSourceVolume() const { return m_audioSourceVolumeScale; }
    // Stores the scale and sets the source to it times the AR voice multiplier.
    void SetAudioSourceVolume(float value);
    // Writes the scale again (the AR voice multiplier changed).
    void UpdateAudioSourceVolume() { SetAudioSourceVolume(m_audioSourceVolumeScale); }
    // Stops a running fade and fades the scale to volume.
    void FadeVolume(float volume);

private:
    Engine::Coroutine Fade(float target);
    float m_audioSourceVolumeScale = 0;
    Engine::CoroutineHandle CommsFader;
};

}  // namespace Zorvik
