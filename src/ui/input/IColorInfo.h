#pragma once
// Where an outline takes its colour, thickness and pulse from: the outline
// itself, or the experience's scene defaults.

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class IColorInfo {
public:
    virtual ~IColorInfo() = default;
    virtual Engine::Color outlineColor() const = 0;
    virtual float outlineThickness() const = 0;
    virtual bool animationEnabled() const = 0;
    // Seconds per pulse.
    virtual float animSpeed() const = 0;
    virtual Engine::Color animColor() const = 0;
    // Thickness at the two ends of a pulse.
    virtual Engine::Vector2 animSize() const = 0;
};

}  // namespace Zorvik
