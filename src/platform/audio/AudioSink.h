#pragma once
// Where the software mixer writes what the listener hears: 48 kHz stereo,
// interleaved float frames, once per rendered block, in order.

#include <span>

namespace Engine {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(std::span<const float> interleavedStereo) = 0;
    // Makes everything written so far durable (the WAV sink fixes its header).
    virtual void Flush() {}
};

}  // namespace Engine
