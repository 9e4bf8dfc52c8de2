#pragma once
// The runtime's software mixer (a Runtime service): renders what the
// listener hears, 48 kHz stereo, once per frame in the frame loop's render
// phase, for the frame's real (unscaled) duration: 48,000 frames per second
// of frame time, the fraction carried to the next frame. Nothing runs on a
// thread of its own, so two runs of the same frames give the same bytes.
//
// Per rendered block (at most kBlockFrames frames):
//   1. Live mixers advance their snapshot transitions (AudioMixer::Advance);
//      microphones record their share of the block.
//   2. Each playing source (in the order the sources woke) reads its clip
//      from its position (linear interpolation between sample frames), times
//      its gains (volume, distance law, pan law; see SoftwareMixer.cpp), into
//      a stereo block; its filters run on that block; the block is summed into
//      its output group's bus (spatialised sources: the spatial listener's
//      group) or into the master bus.
//   3. Each group bus, children before parents, is scaled by the group's gain
//      and summed into its parent's bus; each mixer's root into the master.
//   4. The master bus goes to the sink.
// Made on first use (sources, listeners, mixers and microphones ask for it),
// which adds its frame-loop hook; the sink is a NullAudioSink until SetSink.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace Engine {

class AudioListener;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class Runtime;
class SpatialAudioListener;

class SoftwareMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1024;
    // Play positions are counted in ticks: one sample frame of a clip is
    // kTicksPerFrame ticks and one output frame advances a source by
    // clip rate × pitch × 4096 ticks, so whole rates and pitches in steps of
    // 1/4096 advance exactly, whatever the clip's rate.
    static constexpr std::int64_t kTicksPerFrame = std::int64_t(kSampleRate) * 4096;
    // Order of the hook in the render phase (after cameras' callbacks).
    static constexpr int kRenderHookOrder = 1000;

    explicit SoftwareMixer(Runtime& runtime);
    ~SoftwareMixer();
    SoftwareMixer(const SoftwareMixer&) = delete;
    SoftwareMixer& operator=(const SoftwareMixer&) = delete;

    // The current runtime's mixer, made when missing.
    static SoftwareMixer& Instance();

    void SetSink(std::shared_ptr<AudioSink> sink);  // null: discard
    const std::shared_ptr<AudioSink>& sink() const noexcept { return m_sink; }

    // Renders duration_s seconds (frames carried as above). The frame loop
    // calls it with each frame's unscaled delta time; tools may call it
    // directly outside a frame.
    void Render(double duration_s);
    // Frames rendered since the mixer was made, and the same in seconds.
    std::int64_t framesRendered() const noexcept { return m_framesRendered; }
    double dspTime() const noexcept { return double(m_framesRendered) / kSampleRate; }

    // Registration by the audio components (they call these themselves).
    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    void AddSpatialListener(SpatialAudioListener* listener);
    void RemoveSpatialListener(SpatialAudioListener* listener);
    void AddMixer(const std::shared_ptr<AudioMixer>& mixer);

    // Global listener settings (AudioListener::volume and pause).
    float listenerVolume = 1.0f;
    bool listenerPaused = false;

private:
    struct Impl;
    void RenderBlock(int frames);

    Runtime& m_runtime;
    int m_hookId = 0;
    std::shared_ptr<AudioSink> m_sink;
    double m_carry = 0;  // fraction of a frame not yet rendered
    std::int64_t m_framesRendered = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
