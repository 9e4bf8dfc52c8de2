#include "audio/HighPassFilter.h"

#include "platform/audio/AudioClip.h"
#include "platform/math/Mathf.h"

namespace Zorvik::ZorvikAudioTools {

void HighPassFilter::Apply(Engine::AudioHighPassFilter& filter) {
    if (UseCurve) return;
    filter.SetCutoffFrequency(CutoffFrequency);
    filter.SetHighpassResonanceQ(HighpassResonanceQ);
}

void HighPassFilter::ReadFromCurve() {
    for (const auto& filter : Filters) {
        if (!filter) continue;
        Engine::AudioSource* s = filter->gameObject()->template GetComponent<Engine::AudioSource>();
        if (!s) continue;
        const float length = s->clip ? s->clip->length() : 0.0f;
        const float p = Engine::Mathf::InverseLerp(0, length, s->time());
        filter->SetCutoffFrequency(CutOffFrequencyCurve.Evaluate(p) * 22000.0f);
        filter->SetHighpassResonanceQ(HighPassResonanceQCurve.Evaluate(p) * 10.0f);
    }
}

}  // namespace Zorvik::ZorvikAudioTools
