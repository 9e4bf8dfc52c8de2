#pragma once
// A timeline clip that shows its text: while the clip is active its colour,
// font size and text are set on the Text of the object bound to its track.

#include <string>

#include "platform/animation/PlayableBehaviour.h"
#include "platform/math/Color.h"

namespace Zorvik {

class TextSwitcherBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Color color{1, 1, 1, 1};
    int fontSize = 14;
    std::string text;

    void ProcessFrame(Engine::GameObject* playerData) override;
};

}  // namespace Zorvik
