#pragma once
// The app's mixer, a singleton: volumes, fades and the scene mixer.

#include "foundation/Singleton.h"

namespace Zorvik {

class ZorvikMixer : public Singleton<ZorvikMixer> {
public:
    // The screen fade's attenuation in decibels; written on every draw of
    // the fade while a mixer exists.
    static inline float sfxFadeDB = 0.0f;

    // While true, scene clips and sequences about to start wait a frame.
    bool shouldDelayPlaying = false;
    // Per-frame decay of the head-turn level.
    float m_headSlooshfadeRate = 0.0f;

protected:
    // While the mixer exists the screen fade writes sfxFadeDB through it.
    void Wake() override;
    void Teardown() override;
};

}  // namespace Zorvik
