#pragma once
// A lens flare on its object: brightness and colour. Headless: the values
// are kept for others to read. Scene data names it "Engine.LensFlare".

#include "platform/engine/Behaviour.h"
#include "platform/math/Color.h"

namespace Engine {

class LensFlare : public Behaviour {
public:
    LensFlare() = default;
    ~LensFlare() override;

    float brightness = 1.0f;
    Color color{1, 1, 1, 1};
};

}  // namespace Engine
