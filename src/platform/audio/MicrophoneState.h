#pragma once
// Per-runtime state behind Microphone (a Runtime service): the devices of
// the device description, their inputs and their recordings. The software
// mixer advances it once per rendered block.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Engine {

class Runtime;

class MicrophoneState {
public:
    explicit MicrophoneState(Runtime& runtime);

    struct Device {
        std::string name;
        int minFrequency = 0;
        int maxFrequency = 0;
        std::shared_ptr<AudioClip> input;
        double inputPosition = 0;  // frames of the input clip
        std::shared_ptr<AudioClip> recording;
        bool loop = false;
        bool recordingOn = false;
        int position = 0;     // next frame written in the recording
        double carry = 0;     // fraction of a recording frame not yet written
    };

    // The device of that name ("" = the first), or null.
    Device* Find(std::string_view name);
    const std::vector<Device>& devices() const noexcept { return m_devices; }

    // dt_s seconds of audio time pass: every recording takes its frames.
    void Advance(double dt_s);

private:
    void Record(Device& d, int frames);
    std::vector<Device> m_devices;
    std::vector<float> m_scratch;
};

}  // namespace Engine
