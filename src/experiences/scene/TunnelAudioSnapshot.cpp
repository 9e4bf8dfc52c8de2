/*
 * Turns the object's world z into an inside or outside state each frame and asks the mixer for a
 * snapshot when it flips.
 */
#include "experiences/scene/TunnelAudioSnapshot.h"

#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/ComponentRegistry.h"

using Zorvik::TunnelAudioSnapshot;
ZORVIK_REGISTER_COMPONENT(TunnelAudioSnapshot, "Zorvik.TunnelAudioSnapshot",
                          Engine::Field("mixer", &TunnelAudioSnapshot::mixer),
                          Engine::Field("underMix", &TunnelAudioSnapshot::underMix),
                          Engine::Field("notUnderMix", &TunnelAudioSnapshot::notUnderMix));

namespace Zorvik {

// A missing mixer or snapshot is passed over silently, and the request is not repeated before the
// next crossing.
void TunnelAudioSnapshot::TransitionTo(const std::string& snapshot) const {
    if (Engine::AudioMixerSnapshot* s = mixer ? mixer->FindSnapshot(snapshot) : nullptr) s->TransitionTo(0.2f);
}

void TunnelAudioSnapshot::Update() {
    const float z = transform()->position().z;
    const bool inside = z > -3.0f && z < 4.7f;
    // underTunnel starts false, so an object that begins outside causes no transition at first.
    if (inside == underTunnel) return;
    underTunnel = inside;
    TransitionTo(inside ? underMix : notUnderMix);
}

}  // namespace Zorvik
