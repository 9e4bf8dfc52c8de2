#include "audio/LowPassFilter.h"

#include "platform/audio/AudioClip.h"
#include "platform/math/Mathf.h"

namespace Zorvik::ZorvikAudioTools {

void LowPassFilter::Apply(Engine::AudioLowPassFilter& filter) {
    if (UseCurve) return;
    filter.SetCutoffFrequency(CutoffFrequency);
    filter.SetLowpassResonanceQ(LowpassResonanceQ);
}

void LowPassFilter::ReadFromCurve() {
    for (const auto& filter : Filters) {
        if (!filter) continue;
        Engine::AudioSource* s = filter->gameObject()->template GetComponent<Engine::AudioSource>();
        if (!s) continue;
        const float length = s->clip ? s->clip->length() : 0.0f;
        const float p = Engine::Mathf::InverseLerp(0, length, s->time());
        filter->SetCutoffFrequency(CutOffFrequencyCurve.Evaluate(p) * 22000.0f);
        filter->SetLowpassResonanceQ(LowPassResonanceQCurve.Evaluate(p) * 10.0f);
    }
}

}  // namespace Zorvik::ZorvikAudioTools
