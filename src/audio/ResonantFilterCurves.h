#pragma once
// What the toolkit's low- and high-pass filters share: fixed settings, or
// cutoff and resonance read from curves over each source's play position
// (curves give 0..1 of 22,000 Hz and of Q 10).

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ResonantFilter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Mathf.h"

namespace Zorvik::ZorvikAudioTools {

inline void ApplyResonantSettings(Engine::ResonantFilter& filter, bool useCurve, float cutoff_Hz, float q) {
    if (useCurve) return;
    filter.SetCutoffFrequency(cutoff_Hz);
    filter.SetResonanceQ(q);
}

template <class EngineFilter>
void ReadResonantCurves(const std::vector<Engine::Ref<EngineFilter>>& filters, const Engine::AnimationCurve& cutoff,
                        const Engine::AnimationCurve& q) {
    for (const auto& filter : filters) {
        if (!filter) continue;
        Engine::AudioSource* s = filter->gameObject()->template GetComponent<Engine::AudioSource>();
        if (!s) continue;
        const float length = s->clip ? s->clip->length() : 0.0f;
        const float p = Engine::Mathf::InverseLerp(0, length, s->time());
        filter->SetCutoffFrequency(cutoff.Evaluate(p) * 22000.0f);
        filter->SetResonanceQ(q.Evaluate(p) * 10.0f);
    }
}

}  // namespace Zorvik::ZorvikAudioTools
