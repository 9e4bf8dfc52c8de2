#pragma once
// Feeds the avatar's talk layer from its voice: late in every frame it takes
// the voice's loudness, keeps the last 30 values and hands the peak of the
// 29 before the newest to the animation. A value thus first counts in the
// next frame and holds its peak for the 29 frames that follow it, so the
// mouth does not flutter with every syllable.

#include <array>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarAnimation;

class AvatarReceive : public BaseComponent {
public:
    static constexpr int kHistoryLength = 30;

    // The avatar's voice behaviour (voice layer), read through LiveAvatarVoice.
    Engine::Ref<BaseComponent> voiceComms;
    Engine::Ref<AvatarAnimation> avatarAnimation;
    // Index kHistoryLength - 1 is the newest value.
    std::array<float, kHistoryLength> m_loudnessHistory{};

    void UpdateLipSync(float loudness);

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Zorvik
