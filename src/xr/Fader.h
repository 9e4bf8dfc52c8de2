#pragma once
// One layer of the screen fade: 1 covers the view fully, 0 leaves it clear.

namespace Zorvik {

class Fader {
public:
    explicit Fader(float alpha = 0) : m_alpha(alpha) {}
    float m_alpha;
};

}  // namespace Zorvik
