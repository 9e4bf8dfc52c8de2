#include "MicrophoneFeed.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/audio/WavCodec.h"

namespace ZorvikDemo {

std::unique_ptr<MicrophoneFeed> MicrophoneFeed::FromWav(const std::string& name, std::span<const std::uint8_t> wav,
                                                        std::string& error) {
    std::optional<Engine::WavData> data = Engine::WavCodec::Decode(wav, error);
    if (!data) return nullptr;
    const std::size_t frames = std::size_t(data->frames());
    if (frames == 0) {
        error = "it holds no sample frames";
        return nullptr;
    }
    // A 16-bit sample s decodes to s / 32768, so this gives it back exactly.
    std::vector<std::int16_t> voice(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float f = data->samples[i * std::size_t(data->channels)];
        voice[i] = static_cast<std::int16_t>(std::clamp(std::lrint(double(f) * 32768.0), -32768L, 32767L));
    }
    const int rate = data->frequency;
    data.reset();
    auto input = Engine::AudioClip::Create(name, static_cast<int>(frames), 1, rate, false);
    if (!input) {
        error = "no clip of its length and rate";
        return nullptr;
    }
    return std::make_unique<MicrophoneFeed>(std::move(voice), ToneShape{}, frames, std::move(input));
}

std::unique_ptr<MicrophoneFeed> MicrophoneFeed::Tone(const std::string& name, double hz, double amplitude,
                                                     double seconds, int rate, std::string& error) {
    const double frames = seconds * rate;
    auto input = frames >= 1 && frames <= double(INT_MAX)
                     ? Engine::AudioClip::Create(name, static_cast<int>(frames), 1, rate, false)
                     : nullptr;
    if (!input) {
        error = "no clip of its length and rate";
        return nullptr;
    }
    return std::make_unique<MicrophoneFeed>(std::vector<std::int16_t>(), ToneShape{hz, amplitude},
                                            static_cast<std::size_t>(frames), std::move(input));
}

MicrophoneFeed::MicrophoneFeed(std::vector<std::int16_t> voice, ToneShape tone, std::size_t frames,
                               std::shared_ptr<Engine::AudioClip> input)
    : m_voice(std::move(voice)), m_tone(tone), m_frames(frames), m_input(std::move(input)) {}

std::int16_t MicrophoneFeed::Sample(std::size_t frame) const {
    if (m_tone.hz <= 0) return m_voice[frame];
    const double t = double(frame) / rate();
    const float s = std::fmod(t, 1.5) < 1.0
                        ? static_cast<float>(m_tone.amplitude * std::sin(2.0 * std::numbers::pi * m_tone.hz * t))
                        : 0.0f;
    // As WavCodec writes a 16-bit sample.
    return static_cast<std::int16_t>(std::lrint(std::min(std::clamp(s, -1.0f, 1.0f) * 32768.0f, 32767.0f)));
}

std::vector<float> MicrophoneFeed::Samples(std::size_t from, std::size_t count) const {
    const std::size_t begin = std::min(from, m_frames);
    const std::size_t end = begin + std::min(count, m_frames - begin);
    std::vector<float> out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) out.push_back(float(Sample(i)) / 32768.0f);
    return out;
}

void MicrophoneFeed::Feed(double consumed_s) {
    const double r = rate();
    const auto at = static_cast<std::size_t>(std::max(0.0, consumed_s) * r);
    const std::size_t to = std::min(m_frames, at + static_cast<std::size_t>(kAhead_s * r));
    if (to > m_fedTo) {
        m_input->SetData(Samples(m_fedTo, to - m_fedTo), static_cast<int>(m_fedTo));
        m_fedTo = to;
    }
    const auto behind = static_cast<std::size_t>(kBehind_s * r);
    const std::size_t silenceTo = std::min(at > behind ? at - behind : 0, m_fedTo);
    if (silenceTo > m_silencedTo) {
        m_input->Silence(static_cast<int>(m_silencedTo), static_cast<int>(silenceTo - m_silencedTo));
        m_silencedTo = silenceTo;
    }
}

}  // namespace ZorvikDemo
