#pragma once
// Base of the sound toolkit's sequences. Only what the scene mixer drives is
// here so far: its level re-application, its fade-out and whether it plays.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AbstractAudioSequence : public BaseComponent {
public:
    bool doNotPlayInAR = false;

    virtual bool IsPlaying() const { return false; }
    // A playing sequence re-applies the SFX multiplier to its sources.
    virtual void AdjustStillPlayingAudioVolume() {}
    // A playing sequence re-sets its sources' levels (the AR multiplier).
    virtual void UpdateStillPlayingAudioVolume() {}
    // Fades every source out over the time given (< 0: the sequence's own)
    // and stops it when shouldStop is set.
    virtual void FadeOutAndStop(float overrideDefaultFadeVal, bool shouldStop);
};

}  // namespace Zorvik
