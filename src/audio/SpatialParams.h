#pragma once
// The distance model of one spatialised sound object, beside its engine
// source: when it wakes it gives the object the renderer's per-source
// component (unless it has one); when it starts it builds the source's
// custom roll-off curve (Apply).
//
// Curve: keys at d = 0.1, then d + max(0.1, 0.1 d) while d < maximumDistance
// (every 0.1 up to 1, then 10 % apart), each
//   level × clamp01(mixerChainVolumeMul × (minDist / d)^(2 × rolloff)) × volumeFrig
// with rolloff = rollOffFactor × rollOffFrig and minDist = minimumDistance,
// adjusted by the scene's SceneSpatialParams when one exists, and level the
// experience's "DTSMixerMultiplier" entry (1 with ignoreSceneVolume). The
// exponent is twice the roll-off factor: for factor 0.5 the level halves
// (-6 dB) at twice the minimum distance.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SpatialParams : public BaseComponent {
public:
    bool spatialize = false;
    float minimumDistance = 0;
    float maximumDistance = 0;
    float rollOffFactor = 0;
    bool maxDistanceMute = false;
    bool doppler = false;
    float dopplerIntensity = 0;
    bool roomModel = false;
    bool roomAutoDetect = false;
    float volumeFrig = 1;
    float rollOffFrig = 1;
    bool ignoreSceneVolume = false;
    float mixerChainVolumeMul = 1;

    // (Re)computes the source's distance curve.
    void Apply();

    void Awake() override;
    void Start() override { Apply(); }
};

}  // namespace Zorvik
