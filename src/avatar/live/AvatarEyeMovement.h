#pragma once
// The avatar's eye movement. What others use so far: it is enabled while
// the avatar's head is shown and disabled while it is not.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AvatarEyeMovement : public BaseComponent {
public:
    ~AvatarEyeMovement() override;
};

}  // namespace Zorvik
