#pragma once
// Base of the per-object audio filters (reverb here; high-pass, low-pass,
// echo, distortion and chorus derive from it the same way). The filters of
// an object are the enabled AudioFilter components on the same object as its
// AudioSource, applied in component order to that source's stereo signal
// after volume, distance and pan, before its output group.
//
// The mixer calls Process once per block of at most SoftwareMixer::kBlockFrames
// frames, never per sample, and only while the source is playing (a
// filter's tail therefore ends when its source stops). Process must not
// allocate: set up buffers in Awake or when parameters change.

#include "platform/engine/Behaviour.h"

namespace Engine {

class AudioFilter : public Behaviour {
public:
    // Filters `frames` interleaved stereo frames in place at sampleRate.
    virtual void Process(float* interleavedStereo, int frames, int sampleRate) = 0;
    // Drops the filter's memory (delay lines), as when its source restarts.
    virtual void Reset() {}

protected:
    AudioFilter() = default;
};

}  // namespace Engine
