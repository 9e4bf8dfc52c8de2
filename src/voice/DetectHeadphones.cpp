#include "voice/DetectHeadphones.h"

#include "net/sessions/NetClient.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

DetectHeadphones::ClassState::ClassState(Engine::Runtime&) { NetClient::SetHeadphonesSource(&HeadphonesConnected); }

DetectHeadphones::ClassState::~ClassState() { NetClient::SetHeadphonesSource({}); }

DetectHeadphones::ClassState& DetectHeadphones::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

bool DetectHeadphones::HeadphonesConnected() {
    if (auto set = Class().connected) return *set;
    return Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetBool(DeviceKey, true);
}

void DetectHeadphones::SetHeadphonesConnected(std::optional<bool> connected) { Class().connected = connected; }

}  // namespace Zorvik
