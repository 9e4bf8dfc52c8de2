#pragma once
// One layer of the screen fade, owned by its user: 1 covers the view, 0
// leaves it clear. The screen fade holds it while it is in the stack.
// Main thread only.

#include "platform/engine/Coroutine.h"
#include "platform/math/Color.h"
#include "xr/fade/FadeParams.h"

namespace Zorvik {

class Fader {
public:
    explicit Fader(float alpha = 0) : m_alpha(alpha) {}

    Engine::Color GetColor() const { return m_color; }
    void SetColor(const Engine::Color& colour) { m_color = colour; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAudioAlpha() const { return m_audioAlpha; }
    void SetMinAlpha(float alpha) { m_minAlpha = alpha; }

    // Covers enough of the view to hold interaction input off.
    bool IsSuppressingInput() const { return m_alpha > m_minAlpha; }

    // A task stepping at frame ends: the first step comes at the fourth frame
    // end (the starting frame's counts as the first), then the alpha moves
    // towards p.targetAlpha over p.time seconds; it ends at the first frame
    // end after the time has passed. Two tweens on one fader both write it;
    // the later step wins.
    Engine::Coroutine TweenTo(FadeParams p);

    Engine::Color m_color{0, 0, 0, 1};
    float m_alpha = 0;
    float m_audioAlpha = 0;
    float m_minAlpha = 0;
};

}  // namespace Zorvik
