#pragma once
// A light: its kind, colour, intensity, range and bounce intensity. Scene
// data names it "Engine.Light" with the fields below by the same names.
// Headless: nothing is lit; the values are kept for others to read.

#include "platform/engine/Behaviour.h"
#include "platform/math/Color.h"

namespace Engine {

// The engine's values.
enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

class Light : public Behaviour {
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
};

}  // namespace Engine
