/*
 * Measures how fast an audio source's play position really moves. Update skips unsteady frames
 * through WarmUp, then adds up the change in position and in wall-clock time between successive
 * frames, and compares the resulting rate with the accepted band once per report interval. The
 * last position and time are meaningful only while hasPreviousSample is set.
 */
#include "devtools/PlaybackRateDiagnostic.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlaybackRateDiagnostic, "Zorvik.PlaybackRateDiagnostic");

namespace Zorvik {

void PlaybackRateDiagnostic::Start() {
    m_audioSource = Engine::Ref<Engine::AudioSource>(GetComponent<Engine::AudioSource>());
}

void PlaybackRateDiagnostic::WarmUp() {
    --numFramesUntilTimingStart;
    timeToReport = reportInterval;
    samplesTotal = 0;
    timeTotalMsec = 0;
    minDT = std::numeric_limits<float>::max();
    maxDT = -std::numeric_limits<float>::max();
}

void PlaybackRateDiagnostic::Update() {
    const auto dt = static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (dt < 0.001f || dt > 0.2f) {
        hasPreviousSample = false;
        // WarmUp lowers this to 4 at once, so four more steady frames are skipped before measuring
        // resumes.
        numFramesUntilTimingStart = 5;
        WarmUp();
        return;
    }
    if (numFramesUntilTimingStart >= 1) {
        WarmUp();
        return;
    }
    if (!m_audioSource || !m_audioSource->clip) return;
    minDT = std::min(minDT, dt);
    maxDT = std::max(maxDT, dt);
    timeToReport -= static_cast<float>(Engine::Time::deltaTime());
    const int timeSamples = m_audioSource->timeSamples();
    const int timeMsec = static_cast<int>(std::llround(Engine::Time::realtimeSinceStartup() * 1000.0));
    const auto& clip = *m_audioSource->clip;
    const int clipSamples = clip.samples();
    if (hasPreviousSample) {
        int advance = timeSamples - lastTimeSamples;
        // In a clip of 80000 samples, a move from 79900 to 60 gives -79840, and adding the length
        // makes it 160. A small backward step stays negative.
        if (advance < -clipSamples / 2) advance += clipSamples;  // the clip looped
        samplesTotal += advance;
        timeTotalMsec += timeMsec - lastTimeMsec;
        if (timeToReport <= 0) {
            // For example, 160000 samples in 20000 ms give 8000.
            const float rate = static_cast<float>(samplesTotal) / (static_cast<float>(timeTotalMsec) * 0.001f);
            if (rate < kLowestRate || rate > kHighestRate)
                Engine::Debug::LogError(
                    "Dalek detector! Measured rate is " + NumberText::Format(rate) + "Hz. Clip is " +
                    std::to_string(clip.frequency()) + "Hz with " + std::to_string(clip.channels()) +
                    " channels. dT range: " + NumberText::Format(minDT) + " to " + NumberText::Format(maxDT) + ".");
            // minDT and maxDT are kept, so their range reaches back to the last warm-up.
            samplesTotal = 0;
            timeTotalMsec = 0;
            timeToReport = reportInterval;
        }
    }
    lastTimeSamples = timeSamples;
    lastTimeMsec = timeMsec;
    hasPreviousSample = true;
}

}  // namespace Zorvik
