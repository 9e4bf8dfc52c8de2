#pragma once
// A named state of every group volume of an AudioMixer. TransitionTo moves
// the mixer from whatever it has now to this snapshot in timeToReach seconds
// of audio (frame) time, linearly in dB; 0 switches at the next render.

#include <string>

namespace Engine {

class AudioMixer;

class AudioMixerSnapshot {
public:
    const std::string& name() const noexcept { return m_name; }
    AudioMixer* audioMixer() const noexcept { return m_mixer; }
    void TransitionTo(float timeToReach);

    // Made by AudioMixer.
    AudioMixerSnapshot(AudioMixer* mixer, std::string name, int index);

private:
    friend class AudioMixer;
    AudioMixer* m_mixer;
    std::string m_name;
    int m_index;
};

}  // namespace Engine
