#pragma once
// What a demo user's microphone hears: a WAV or the demo's tone, fed to the
// microphone a little at a time as a device delivers sound. The microphone's
// input is a clip made empty, whose pages cost memory only once written; the
// feed writes the next kAhead_s of the WAV ahead of where the microphone
// reads and silences what lies more than kBehind_s behind it, so the input
// holds a few seconds however long the WAV is. A WAV is kept as its first channel (all the
// microphone hears) in 16 bits a sample: exact for a 16-bit WAV; a float
// WAV is rounded to 16 bits. The tone is not kept at all: each sample is made
// as it is fed, rounded to 16 bits as the tone's 16-bit WAV holds it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ZorvikDemo {

class MicrophoneFeed {
public:
    static constexpr double kAhead_s = 1.0;
    static constexpr double kBehind_s = 1.0;

    // Null and `error` set when the WAV does not decode (WavCodec's reason)
    // or holds no sample frames.
    static std::unique_ptr<MicrophoneFeed> FromWav(const std::string& name, std::span<const std::uint8_t> wav,
                                                   std::string& error);

    // The demo's tone: hz at amplitude, on for a second and off for half of
    // one (the pauses let the report time each onset from microphone to
    // ear), seconds long at rate. Null and `error` set when no clip is that long.
    static std::unique_ptr<MicrophoneFeed> Tone(const std::string& name, double hz, double amplitude, double seconds,
                                                int rate, std::string& error);

    int rate() const noexcept { return m_input->frequency(); }
    // The tone's frequency; 0 for a WAV.
    double toneHz() const noexcept { return m_tone.hz; }
    // What the microphone hears (the WAV's first channel), from frame
    // `from`, count frames (clipped to what there is).
    std::vector<float> Samples(std::size_t from, std::size_t count) const;
    std::size_t frames() const noexcept { return m_frames; }

    // The microphone's input: fed by Feed, silent where not fed.
    const std::shared_ptr<Engine::AudioClip>& input() const noexcept { return m_input; }
    // The microphone has taken consumed_s of the WAV in: the input holds the
    // WAV from kBehind_s before that to kAhead_s after it.
    void Feed(double consumed_s);

    struct ToneShape {
        double hz = 0;  // 0: the feed plays its WAV
        double amplitude = 0;
    };
    MicrophoneFeed(std::vector<std::int16_t> voice, ToneShape tone, std::size_t frames,
                   std::shared_ptr<Engine::AudioClip> input);

private:
    std::int16_t Sample(std::size_t frame) const;

    std::vector<std::int16_t> m_voice;  // empty for the tone
    ToneShape m_tone;
    std::size_t m_frames;
    std::shared_ptr<Engine::AudioClip> m_input;
    std::size_t m_fedTo = 0;  // frames [m_silencedTo, m_fedTo) of the input hold the WAV
    std::size_t m_silencedTo = 0;
};

}  // namespace ZorvikDemo
