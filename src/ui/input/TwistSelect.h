#pragma once
// Submits the gaze pointer when the head rolls quickly: from upright (under
// 8 degrees) past 10 degrees within 0.25 s. A slow roll never submits, and
// the head must come back upright before it can submit again. It sits beside
// the gaze module.

#include <cstdint>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class GazeInputModule;

class TwistSelect : public Singleton<TwistSelect> {
public:
    enum class State : std::int32_t { Neutral = 0, Twisting = 1, Twisted = 2 };

    float neutralRoll = 8;
    float twistRoll = 10;
    float twistToTwistMax = 0.25f;
    State state = State::Twisting;
    float roll = 0;
    float lastNeutral = 0;
    Engine::Ref<GazeInputModule> gazeInputModule;

    void Select();
    void OnEnable() override;
    void Update() override;
};

}  // namespace Zorvik
