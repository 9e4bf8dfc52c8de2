#pragma once
// Keeps a heavy scene object out of the phone-viewer build: its object is
// deactivated the moment it wakes.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class CullForCardboard : public BaseComponent {
public:
    void Awake() override;
};

}  // namespace Zorvik
