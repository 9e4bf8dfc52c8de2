#pragma once
// Developer read-out of the device compass: turns the child "RotRoot" to
// magnetic north as seen from the main camera and writes the heading and the
// raw vector into the child "DbgText".

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MagneticCompass : public BaseComponent {
public:
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
