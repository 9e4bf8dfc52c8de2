#pragma once
// The fill indicator of a slider (a row of pips or a thumb on a track). It
// fades in when created, follows the slider's normalised value and fades out
// when destroyed, reporting when the fade has ended.

#include <cstdint>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SliderIndicator : public BaseComponent {
public:
    enum class State : std::int32_t { inactive = 0, initialising = 1, active = 2, destroying = 3 };

    State curState = State::inactive;
    float fadeAlpha = 0;
    float active_alpha = 1;
    bool mDestructionComplete = false;

    bool destructionComplete() const { return mDestructionComplete; }
    // Enables or disables the indicator component.
    void SetActive(bool active) { SetEnabled(active); }
    void SetAlpha(float alpha) { active_alpha = alpha; }
    virtual void Create(float size) = 0;
    // Fraction of the track the thumb covers.
    virtual void SetThumbSize(float fraction) = 0;
    // Starts the fade-out.
    void OnBecomeDestroyed();
    virtual void Cleanup() = 0;
    // Normalised value, 0..1.
    virtual void SetValue(float value) = 0;

protected:
    // Starts the fade-in from nothing.
    void BeginFadeIn();
    // One frame of the fade at `rate` alpha per second. True when active and
    // fadeAlpha has just taken a changed active_alpha.
    bool StepFade(float rate, float dt);
};

}  // namespace Zorvik
