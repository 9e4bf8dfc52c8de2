/*
 * Keys the modulator settings map, whose entries therefore iterate in this numeric order.
 */
#pragma once

namespace Zorvik::ZorvikAudioTools {

enum class ModulatorType { Volume = 0, ClipOffset = 1, Pitch = 2 };

}  // namespace Zorvik::ZorvikAudioTools
