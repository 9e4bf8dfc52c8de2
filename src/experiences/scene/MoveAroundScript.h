#pragma once
// Shuttles its object along x between startpos and endpos, facing 270
// degrees about y on the way out and 90 on the way back.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class MoveAroundScript : public BaseComponent {
public:
    int state = 0;
    Engine::Vector3 startpos, endpos, pos, dir;
    Engine::Vector3 rot{0, 270, 0};

    void Update() override;
};

}  // namespace Zorvik
