#pragma once
// The small settings asset of the microphone: the loudness below which the
// local user counts as silent (the comms icon's silent colour). The shipped
// value is scene data; the global objects holder carries the asset.

#include <memory>
#include <string>

#include "platform/engine/Asset.h"

namespace Zorvik {

class MicrophoneProperties : public Engine::Asset {
public:
    static constexpr float kDefaultVoiceThreshold = 2.0f;
    explicit MicrophoneProperties(std::string name = "MicrophoneProperties", float voiceThreshold = kDefaultVoiceThreshold)
        : Engine::Asset(std::move(name)), VoiceThreshold(voiceThreshold) {}

    float VoiceThreshold = kDefaultVoiceThreshold;

    // The global objects' microphone properties, which their holder installs
    // while it exists; the threshold of a new asset without one.
    static void SetCurrent(std::shared_ptr<MicrophoneProperties> properties);
    static float CurrentVoiceThreshold();

    // Reads ".asset" files of type "Zorvik.MicrophoneProperties"
    // ({"VoiceThreshold": 2}); once, at start-up.
    static void RegisterAssetFiles();
};

}  // namespace Zorvik
