#include "voice/MicrophoneProperties.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct CurrentProperties {
    explicit CurrentProperties(Engine::Runtime&) {}
    std::shared_ptr<MicrophoneProperties> properties;
};
CurrentProperties& StateOf() { return Engine::Runtime::Get().Service<CurrentProperties>(); }
}  // namespace

void MicrophoneProperties::SetCurrent(std::shared_ptr<MicrophoneProperties> properties) {
    StateOf().properties = std::move(properties);
}

float MicrophoneProperties::CurrentVoiceThreshold() {
    const auto& p = StateOf().properties;
    return p ? p->VoiceThreshold : kDefaultVoiceThreshold;
}

}  // namespace Zorvik
