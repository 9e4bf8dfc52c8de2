#pragma once
// A flicker colour set by the scene (its animation); no behaviour of its own.

#include "foundation/BaseComponent.h"
#include "platform/math/Color.h"

namespace Zorvik {

class FlickerLight : public BaseComponent {
public:
    Engine::Color rgba{1, 1, 1, 1};
};

}  // namespace Zorvik
