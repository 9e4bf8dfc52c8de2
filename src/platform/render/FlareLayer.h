#pragma once
// Lets its camera show lens flares while enabled. Headless: only the flag.
// Scene data names it "Engine.FlareLayer".

#include "platform/engine/Behaviour.h"

namespace Engine {

class FlareLayer : public Behaviour {
public:
    FlareLayer() = default;
    ~FlareLayer() override;
};

}  // namespace Engine
