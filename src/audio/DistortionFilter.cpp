/*
 * Writes the single distortion setting to the engine filter, unchanged.
 */
#include "audio/DistortionFilter.h"

namespace Zorvik::ZorvikAudioTools {

void DistortionFilter::Apply(Engine::AudioDistortionFilter& filter) {
    filter.SetDistortionLevel(DistortionLevel);
}

}  // namespace Zorvik::ZorvikAudioTools
