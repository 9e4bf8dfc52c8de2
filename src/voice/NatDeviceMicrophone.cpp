/*
 * Each method here throws std::logic_error with its own name in the text, so a caller learns which
 * call it made; Stop and the plain queries throw too.
 */
#include "voice/NatDeviceMicrophone.h"

#include <stdexcept>

namespace Zorvik {

namespace {
// The noreturn mark lets methods with a return value consist of this call alone, since control
// does not reach their end.
[[noreturn]] void NotImplemented(const char* what) {
    throw std::logic_error(std::string("NatDeviceMicrophone.") + what + " is not implemented");
}
}  // namespace

std::string NatDeviceMicrophone::GetMicrophoneName() { NotImplemented("GetMicrophoneName"); }
std::string NatDeviceMicrophone::GetFriendlyName() { NotImplemented("GetFriendlyName"); }
std::int32_t NatDeviceMicrophone::GetMicrophoneType() { NotImplemented("GetMicrophoneType"); }
bool NatDeviceMicrophone::Start(int, int) { NotImplemented("Start"); }
void NatDeviceMicrophone::Stop() { NotImplemented("Stop"); }
bool NatDeviceMicrophone::Update() { NotImplemented("Update"); }
bool NatDeviceMicrophone::Started() { NotImplemented("Started"); }
int NatDeviceMicrophone::NumSamplesAvailable() { NotImplemented("NumSamplesAvailable"); }
std::span<float> NatDeviceMicrophone::ReadSamples(int) { NotImplemented("ReadSamples"); }
int NatDeviceMicrophone::GetCurrentSampleRate() { NotImplemented("GetCurrentSampleRate"); }

}  // namespace Zorvik
