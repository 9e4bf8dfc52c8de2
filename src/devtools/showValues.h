#pragma once
// A developer singleton holding a clip set with the scene and a text that it
// empties when it starts and at every physics step.

#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/audio/AudioClip.h"

namespace Zorvik {

class showValues : public Singleton<showValues> {
public:
    std::shared_ptr<Engine::AudioClip> debugAudioClip;
    std::string cecil;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Zorvik
