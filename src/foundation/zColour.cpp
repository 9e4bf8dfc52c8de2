/*
 * Measures each change against the stored colour, so small dropped steps add up until one is large
 * enough to store.
 */
#include "foundation/zColour.h"

namespace Zorvik {

void zColour::value(const Engine::Color& v) {
    const float dr = v.r - m_colour.r;
    const float dg = v.g - m_colour.g;
    const float db = v.b - m_colour.b;
    const float da = v.a - m_colour.a;
    if (dr * dr + dg * dg + db * db + da * da < kSameColourSqrDistance) return;
    m_colour = v;
    PropertyChanged.Raise(this, "m_colour");
}

}  // namespace Zorvik
