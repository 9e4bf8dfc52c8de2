/*
 * The current properties are held in a per-runtime service, and a reader function registered by
 * type name builds such objects from JSON.
 */
#include "voice/MicrophoneProperties.h"

#include "foundation/AssetFiles.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct CurrentProperties {
    explicit CurrentProperties(Engine::Runtime&) {}
    std::shared_ptr<MicrophoneProperties> properties;
};
CurrentProperties& StateOf() { return Engine::Runtime::Get().Service<CurrentProperties>(); }

std::shared_ptr<Engine::Asset> Read(const std::string& name, const nlohmann::json& data, Engine::FieldReadContext& ctx) {
    auto properties = std::make_shared<MicrophoneProperties>(name);
    // The object already holds the default threshold of 2 before the member is read into it.
    AssetFiles::Member(data, "VoiceThreshold", properties->VoiceThreshold, ctx);
    return properties;
}
}  // namespace

void MicrophoneProperties::RegisterAssetFiles() { AssetFiles::Register("Zorvik.MicrophoneProperties", &Read); }

// Passing null removes the current properties, and the threshold falls back to the default.
void MicrophoneProperties::SetCurrent(std::shared_ptr<MicrophoneProperties> properties) {
    StateOf().properties = std::move(properties);
}

float MicrophoneProperties::CurrentVoiceThreshold() {
    const auto& p = StateOf().properties;
    return p ? p->VoiceThreshold : kDefaultVoiceThreshold;
}

}  // namespace Zorvik
