#pragma once
// A distortion on its object's source (see AudioFilter.h): a soft-clipping
// waveshaper whose drive grows with distortionLevel 0..1 (default 0.5; 0
// leaves the sound as it is). Scene data names it
// "Engine.AudioDistortionFilter".

#include "platform/audio/AudioFilter.h"

namespace Engine {

class AudioDistortionFilter : public AudioFilter {
public:
    float distortionLevel() const noexcept { return m_level; }
    void SetDistortionLevel(float v);

    void Process(float* interleavedStereo, int frames, int sampleRate) override;
    void Awake() override { SetDistortionLevel(levelField); }

    float levelField = 0.5f;

private:
    float m_level = 0.5f;
};

}  // namespace Engine
