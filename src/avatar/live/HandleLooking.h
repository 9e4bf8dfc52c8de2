#pragma once
// The eye look under the avatar's left eye. What others use so far: it is
// enabled while the avatar's head is shown and disabled while it is not.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class HandleLooking : public BaseComponent {
public:
    ~HandleLooking() override;
};

}  // namespace Zorvik
