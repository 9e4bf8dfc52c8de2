/*
 * Writes the four echo settings to the engine filter, unchanged and unchecked here.
 */
#include "audio/EchoFilter.h"

namespace Zorvik::ZorvikAudioTools {

void EchoFilter::Apply(Engine::AudioEchoFilter& filter) {
    filter.SetDelay(Delay);
    filter.SetDecayRatio(DecayRatio);
    filter.SetWetMix(WetMix);
    filter.SetDryMix(DryMix);
}

}  // namespace Zorvik::ZorvikAudioTools
