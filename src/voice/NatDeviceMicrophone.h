#pragma once
// A placeholder microphone whose operations fail with a not-implemented
// error, except IsRecording (false), Priority (0) and MicrophoneType
// (Unknown). Never constructed by the app.

#include "voice/IMicrophone.h"

namespace Zorvik {

class NatDeviceMicrophone : public IMicrophone {
public:
    std::string GetMicrophoneName() override;
    std::string GetFriendlyName() override;
    std::int32_t GetMicrophoneType() override;
    bool Start(int sampleRate, int readSize) override;
    void Stop() override;
    bool Update() override;
    bool Started() override;
    bool IsRecording() override { return false; }
    int NumSamplesAvailable() override;
    std::span<float> ReadSamples(int count) override;
    int GetCurrentSampleRate() override;
    int Priority() override { return 0; }
    StandardisedMicrophoneType MicrophoneType() override { return StandardisedMicrophoneType::Unknown; }
};

}  // namespace Zorvik
