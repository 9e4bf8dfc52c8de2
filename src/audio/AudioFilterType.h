/*
 * Numbers the six kinds of filter a bus can list.
 */
#pragma once

namespace Zorvik::ZorvikAudioTools {

enum class AudioFilterType { LowPass = 0, HighPass = 1, Echo = 2, Distortion = 3, Reverb = 4, Chorus = 5 };

}  // namespace Zorvik::ZorvikAudioTools
