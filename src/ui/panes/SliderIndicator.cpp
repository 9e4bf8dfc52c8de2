/*
 * Runs the fade shared by the slider indicators as a small state machine: BeginFadeIn and
 * OnBecomeDestroyed choose the direction, and StepFade, called once a frame, moves fadeAlpha and
 * changes state at the ends.
 */
#include "ui/panes/SliderIndicator.h"

namespace Zorvik {

void SliderIndicator::OnBecomeDestroyed() {
    curState = State::destroying;
    fadeAlpha = active_alpha;
}

void SliderIndicator::BeginFadeIn() {
    mDestructionComplete = false;
    curState = State::initialising;
    fadeAlpha = 0;
}

bool SliderIndicator::StepFade(float rate, float dt) {
    switch (curState) {
        case State::initialising:
            fadeAlpha += rate * dt;
            // The fade-in runs to 1 whatever active_alpha is. With active_alpha at 0.5, the next
            // step drops fadeAlpha to 0.5 and returns true.
            if (fadeAlpha >= 1) {
                curState = State::active;
                fadeAlpha = 1;
            }
            return false;
        case State::active:
            if (fadeAlpha == active_alpha) return false;
            fadeAlpha = active_alpha;
            return true;
        case State::destroying:
            fadeAlpha -= rate * dt;
            if (fadeAlpha <= 0) {
                curState = State::inactive;
                fadeAlpha = 0;
                mDestructionComplete = true;
            }
            return false;
        case State::inactive: return false;
    }
    return false;
}

}  // namespace Zorvik
