#pragma once
// Switches the mixer to underMix while its z lies in (-3, 4.7) and back to
// notUnderMix outside, over 0.2 s, only on a change of side.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/audio/AudioMixer.h"

namespace Zorvik {

class TunnelAudioSnapshot : public BaseComponent {
public:
    // The snapshots by name in the scene's mixer.
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::string underMix, notUnderMix;
    bool underTunnel = false;

    void Update() override;

private:
    void TransitionTo(const std::string& snapshot) const;
};

}  // namespace Zorvik
