// The fuzz binary holds the serialiser and identifier registry only. Making
// fresh client and session ids and naming streams (device id, product
// version) is never reached from the reader; these stand in for the start-up
// code so the binary links, and stop the run if that ever changes.

#include <string>

#include "foundation/DetectedDevice.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

__attribute__((weak)) std::string DetectedDevice::uid() { __builtin_trap(); }

__attribute__((weak)) std::string ProductVersion::StreamCompatibility::GetCompatibilityString() { __builtin_trap(); }

}  // namespace Zorvik
