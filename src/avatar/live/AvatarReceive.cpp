/*
 * Samples the voice's loudness once per LateUpdate and passes a recent peak on to the avatar's
 * animation.
 */
#include "avatar/live/AvatarReceive.h"

#include <algorithm>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/LiveAvatarVoice.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarReceive, "Zorvik.AvatarReceive");

namespace Zorvik {

void AvatarReceive::Awake() {
    ZorvikAvatar* avatar = gameObject()->GetComponent<ZorvikAvatar>();
    // Without an avatar both references stay empty, and LateUpdate then does nothing.
    if (!avatar) return;
    voiceComms = Engine::Ref<BaseComponent>(avatar->GetNetBehaviourVoiceComms());
    avatarAnimation = Engine::Ref<AvatarAnimation>(avatar->GetAvatarAnimation());
}

void AvatarReceive::LateUpdate() {
    if (BaseComponent* voice = voiceComms.get()) UpdateLipSync(LiveAvatarVoice::GetLoudness(voice));
}

void AvatarReceive::UpdateLipSync(float loudness) {
    // Starting at 0 means that a history of negative or NaN values yields silence.
    float peak = 0;
    for (int i = 0; i < kHistoryLength - 1; ++i) {
        m_loudnessHistory[i] = m_loudnessHistory[i + 1];
        // Written so that a NaN never becomes the peak.
        if (m_loudnessHistory[i] > peak) peak = m_loudnessHistory[i];
    }
    // Stored after the shift, which has just freed this slot by dropping the oldest value.
    m_loudnessHistory[kHistoryLength - 1] = loudness;
    if (AvatarAnimation* animation = avatarAnimation.get()) animation->SetLoudness(peak);
}

}  // namespace Zorvik
