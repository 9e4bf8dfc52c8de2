#pragma once
// Gives one or two engine sources a new random volume every sampleTime seconds.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class KX_AudioLoopVolume : public BaseComponent {
public:
    float volume = 100;  // percent
    float volumeNeg = -20;
    float volumePos = 0;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::AudioSource> audioSource2;
    float sampleTime = 2;
    float sampleCounter = 0;
    float newVolume = 0;

    void Start() override;
    void Update() override;

private:
    void Draw();
};

}  // namespace Zorvik
