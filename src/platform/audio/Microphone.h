#pragma once
// The engine's microphone capture, on this machine fed from recorded input.
//
// Devices come from the device description: "audio.microphones", an array of
// {"name": "Built-in Microphone", "minFrequency": 8000, "maxFrequency": 48000,
//  "input": "path/to/file.wav"}; "input" is optional (a resource path or a
// file path of a WAV; without one the device records silence). No array: no
// devices. The empty device name means the first device.
//
// Start makes a recording clip of lengthSec × frequency frames, mono, and
// from then on every rendered frame of audio time writes frame time ×
// frequency frames (fractions carried) of the device's input into it, at the
// recording position, which wraps when looping; a recording that does not
// loop ends when the clip is full. The input plays once from its start,
// resampled (linear) from its own rate to the recording rate, then silence.
// SetInput swaps a device's input at any time (tests feed a clip they made).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Engine {

class Microphone {
public:
    // Caps a recording clip: one hour at the device's rate.
    static constexpr int kMaxLengthSec = 3600;

    static std::vector<std::string> devices();
    // Null and an error log line for an unknown device, lengthSec outside
    // 1..kMaxLengthSec or a frequency outside 1000..384000. Starting a device
    // that records restarts it with a new clip.
    static std::shared_ptr<AudioClip> Start(std::string_view deviceName, bool loop, int lengthSec, int frequency);
    static void End(std::string_view deviceName);
    static bool IsRecording(std::string_view deviceName);
    // The recording position in sample frames of the clip; 0 when not recording.
    static int GetPosition(std::string_view deviceName);
    // From the description (0 and 0 for an unknown device).
    static void GetDeviceCaps(std::string_view deviceName, int& minFreq, int& maxFreq);

    // What the device hears from now on, from the start of the clip (null:
    // silence). False for an unknown device.
    static bool SetInput(std::string_view deviceName, std::shared_ptr<AudioClip> input);
};

}  // namespace Engine
