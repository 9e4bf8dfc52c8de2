#pragma once
// An observable colour for UI binding: raises "m_colour" when the value
// changes by more than a rounding difference. A smaller change is dropped,
// not stored.

#include "foundation/PropertyChangedEvent.h"
#include "platform/math/Color.h"

namespace Zorvik {

class zColour {
public:
    // Squared distance (over r, g, b, a) below which two colours are one:
    // the float nearest 1e-10.
    static constexpr float kSameColourSqrDistance = 9.99999944e-11f;

    // Applied through the setter, starting from all four components 0.
    explicit zColour(const Engine::Color& initial = {}) { value(initial); }

    const Engine::Color& value() const noexcept { return m_colour; }
    void value(const Engine::Color& v);

    PropertyChangedEvent PropertyChanged;

private:
    Engine::Color m_colour{0, 0, 0, 0};
};

}  // namespace Zorvik
