#pragma once
// Checks that its object's audio source really plays at 8000 samples per
// second: over about 20 s of steady frames it sums how far the play
// position moved (adding the clip's length back when it looped) against the
// wall clock, and logs the error "Dalek detector! Measured rate is ..." when
// the rate is outside 8000 +/- 20. A frame shorter than 1 ms or longer than
// 0.2 s restarts a warm-up of five frames before measuring goes on.

#include <limits>

#include "foundation/BaseComponent.h"
#include "platform/audio/AudioSource.h"

namespace Zorvik {

class PlaybackRateDiagnostic : public BaseComponent {
public:
    static constexpr float reportInterval = 20;  // seconds of game time per report
    // The accepted rate: 8000 samples per second, +/- 20.
    static constexpr float kLowestRate = 7980;
    static constexpr float kHighestRate = 8020;

    Engine::Ref<Engine::AudioSource> m_audioSource;
    bool hasPreviousSample = false;
    int lastTimeSamples = 0;
    int lastTimeMsec = 0;
    int numFramesUntilTimingStart = 3;
    float timeToReport = 0;
    int samplesTotal = 0;
    int timeTotalMsec = 0;
    float minDT = std::numeric_limits<float>::max();
    float maxDT = -std::numeric_limits<float>::max();

    void Start() override;
    void Update() override;

private:
    void WarmUp();
};

}  // namespace Zorvik
