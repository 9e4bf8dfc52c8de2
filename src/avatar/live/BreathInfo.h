#pragma once
// An experience's visible breath: the effect objects of each seat (breath,
// talk puff, shout burst), each an object with a particle system, and when
// the avatars fire them. The experience reaches it as its BreathingEffects;
// every avatar's BreathingAvatar places its seat's objects at the mouth.

#include <cstdint>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class BreathInfo : public BaseComponent {
public:
    enum class BreathTypes : std::int32_t { Arctic = 0, UnderSea = 1 };

    BreathTypes BreathingType = BreathTypes::Arctic;
    // Arctic: compared with the talk layer's target weight (0 to 1); under
    // the sea: with the talk loudness.
    float TalkTrigger = 20;
    // Seconds without talk or shout puffs after a talk puff.
    float TalkDelay = 0.1f;
    // Loudness above which an under-sea avatar shouts.
    float ShoutTrigger = 30;
    // One entry per seat 0 to 3; a talk entry may carry the seat's shout sound.
    std::vector<Engine::Ref<Engine::GameObject>> m_breath;
    Engine::Ref<Engine::GameObject> m_breathRotation;
    std::vector<Engine::Ref<Engine::GameObject>> m_talk;
    Engine::Ref<Engine::GameObject> m_talkRotation;
    std::vector<Engine::Ref<Engine::GameObject>> m_shout;
};

}  // namespace Zorvik
