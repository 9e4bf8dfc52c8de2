/*
 * Hands the component's fourteen settings to an engine reverb filter in one call.
 */
#include "audio/ReverbFilter.h"

namespace Zorvik::ZorvikAudioTools {

void ReverbFilter::Apply(Engine::AudioReverbFilter& filter) {
    // The values are positional, so their order must match the members of ReverbParameters.
    filter.SetParameters(Engine::ReverbParameters{DryLevel, Room, RoomHF, RoomLF, DecayTime, DecayHFRatio,
                                                  ReflectionsLevel, ReflectionsDelay, ReverbLevel, ReverbDelay,
                                                  HFReference, LFReference, Diffusion, Density});
}

}  // namespace Zorvik::ZorvikAudioTools
