/*
 * Passes this filter's fixed values, or its two curves, to the resonant helpers, which do the
 * actual work.
 */
#include "audio/LowPassFilter.h"

#include "audio/ResonantFilterCurves.h"

namespace Zorvik::ZorvikAudioTools {

void LowPassFilter::Apply(Engine::AudioLowPassFilter& filter) {
    ApplyResonantSettings(filter, UseCurve, CutoffFrequency, LowpassResonanceQ);
}

void LowPassFilter::ReadFromCurve() { ReadResonantCurves(Filters, CutOffFrequencyCurve, LowPassResonanceQCurve); }

}  // namespace Zorvik::ZorvikAudioTools
