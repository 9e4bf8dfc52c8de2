#pragma once
// One group (bus) of an AudioMixer: a volume in decibels and a parent group
// into which its output is summed; a mixer's root group (normally "Master")
// has none. Sources choose a group as their output; a source without one
// plays into the software mixer's master bus directly.
//
// The group's volume is what its mixer's current snapshot state says, or the
// exposed parameter's value while one set with SetFloat controls it.

#include <memory>
#include <string>

namespace Engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const noexcept { return m_name; }
    // The mixer this group belongs to (groups live as long as their mixer).
    AudioMixer* audioMixer() const noexcept { return m_mixer; }
    // Parent group, or null for the root.
    AudioMixerGroup* parent() const noexcept { return m_parent; }
    // Current volume in dB (snapshot transition and exposed values applied).
    float volume_dB() const noexcept { return m_volume_dB; }
    // Linear gain of this group alone: 10^(dB/20); -80 dB and below is silence.
    float gain() const noexcept;

    // Made by AudioMixer.
    AudioMixerGroup(AudioMixer* mixer, std::string name, int index);

private:
    friend class AudioMixer;
    AudioMixer* m_mixer;
    std::string m_name;
    int m_index;
    AudioMixerGroup* m_parent = nullptr;
    float m_volume_dB = 0.0f;
};

}  // namespace Engine
