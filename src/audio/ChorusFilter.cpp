/*
 * Writes every chorus setting to the engine filter it is given, unchanged and without a range
 * check here.
 */
#include "audio/ChorusFilter.h"

namespace Zorvik::ZorvikAudioTools {

void ChorusFilter::Apply(Engine::AudioChorusFilter& filter) {
    filter.SetDryMix(DryMix);
    filter.SetWetMix1(WetMix1);
    filter.SetWetMix2(WetMix2);
    filter.SetWetMix3(WetMix3);
    filter.SetDelay(Delay);
    filter.SetRate(Rate);
    filter.SetDepth(Depth);
}

}  // namespace Zorvik::ZorvikAudioTools
