/*
 * Passes the high-pass settings, or the curves for cutoff and resonance, on to the helpers from
 * ResonantFilterCurves.h.
 */
#include "audio/HighPassFilter.h"

#include "audio/ResonantFilterCurves.h"

namespace Zorvik::ZorvikAudioTools {

void HighPassFilter::Apply(Engine::AudioHighPassFilter& filter) {
    ApplyResonantSettings(filter, UseCurve, CutoffFrequency, HighpassResonanceQ);
}

void HighPassFilter::ReadFromCurve() { ReadResonantCurves(Filters, CutOffFrequencyCurve, HighPassResonanceQCurve); }

}  // namespace Zorvik::ZorvikAudioTools
