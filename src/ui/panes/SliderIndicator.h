#pragma once
// The fill indicator of a slider (a row of pips or a thumb on a track). It
// fades in when created, follows the slider's normalised value and fades out
// when destroyed, reporting when the fade has ended.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SliderIndicator : public BaseComponent {
public:
    virtual bool destructionComplete() const = 0;
    // Enables or disables the indicator component.
    virtual void SetActive(bool active) = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual void Create(float size) = 0;
    // Fraction of the track the thumb covers.
    virtual void SetThumbSize(float fraction) = 0;
    // Starts the fade-out.
    virtual void OnBecomeDestroyed() = 0;
    virtual void Cleanup() = 0;
    // Normalised value, 0..1.
    virtual void SetValue(float value) = 0;
};

}  // namespace Zorvik
