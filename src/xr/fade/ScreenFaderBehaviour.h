#pragma once
// The data of a timeline clip that fades the screen: its colour. It does
// nothing when played: fades go through Fader and ScreenFade, and a
// timeline naming this clip loads and plays without touching them.

#include "platform/animation/PlayableBehaviour.h"
#include "platform/math/Color.h"

namespace Zorvik {

class ScreenFaderBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Color color{0, 0, 0, 1};
};

}  // namespace Zorvik
