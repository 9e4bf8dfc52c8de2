#pragma once
// Marks a screen object of a scene for the 2D gallery. The object's layer
// tells the two apart: layer 10 is the left screen, any other the right.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class TVScreen : public BaseComponent {
public:
    static constexpr int kLeftLayer = 10;

    // The object of the first screen on the left layer (left) or on any
    // other layer (!left); none, with a warning, when there is no such screen.
    static Engine::GameObject* FindTV(bool left);

    void Awake() override;
};

}  // namespace Zorvik
