#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/audio/WavCodec.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ZeroedRange.h"

namespace Engine {

namespace {
bool CheckShape(const std::string& name, std::int64_t frames, int channels, int frequency) {
    if (frames < 1 || channels < 1 || channels > WavCodec::kMaxChannels || frequency < WavCodec::kMinFrequency ||
        frequency > WavCodec::kMaxFrequency || frames > WavCodec::kMaxFrames) {
        Debug::LogError("AudioClip '" + name + "': refused " + std::to_string(frames) + " frames, " +
                        std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
        return false;
    }
    return true;
}
}  // namespace

AudioClip::AudioClip(std::string name, int frames, int channels, int frequency, bool stream, std::vector<float> data)
    : Asset(std::move(name)),
      m_frames(frames),
      m_channels(channels),
      m_frequency(frequency),
      m_stream(stream),
      m_given(std::move(data)),
      m_data(m_given) {}

AudioClip::AudioClip(std::string name, int frames, int channels, int frequency, bool stream, ZeroedArray<float> silence)
    : Asset(std::move(name)),
      m_frames(frames),
      m_channels(channels),
      m_frequency(frequency),
      m_stream(stream),
      m_made(std::move(silence)),
      m_data(m_made.span()) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream) {
    if (!CheckShape(name, lengthSamples, channels, frequency)) return nullptr;
    ZeroedArray<float> data(std::size_t(lengthSamples) * std::size_t(channels));
    return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency, stream, std::move(data));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
    std::string error;
    auto wav = WavCodec::Decode(bytes, error);
    if (!wav) {
        Debug::LogError("AudioClip '" + name + "': WAV refused: " + error);
        return nullptr;
    }
    const int frames = wav->frames();
    if (frames < 1) {
        Debug::LogError("AudioClip '" + name + "': WAV refused: no sample frames");
        return nullptr;
    }
    return FromSamples(std::move(name), std::move(wav->samples), wav->channels, wav->frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int frequency) {
    const std::int64_t frames = channels > 0 ? std::int64_t(interleaved.size() / std::size_t(channels)) : 0;
    if (!CheckShape(name, frames, channels, frequency)) return nullptr;
    if (interleaved.size() % std::size_t(channels) != 0) {
        Debug::LogError("AudioClip '" + name + "': refused a partial sample frame");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), int(frames), channels, frequency, false,
                                       std::move(interleaved));
}

bool AudioClip::LoadAudioData() { return true; }

bool AudioClip::CheckRange(std::size_t count, int offsetSamples, const char* op) const {
    if (offsetSamples < 0 || offsetSamples >= m_frames) {
        Debug::LogError(std::string("AudioClip.") + op + " on '" + name() + "': offset " +
                        std::to_string(offsetSamples) + " outside the clip's " + std::to_string(m_frames) +
                        " sample frames");
        return false;
    }
    if (count > m_data.size() || count % std::size_t(m_channels) != 0) {
        Debug::LogError(std::string("AudioClip.") + op + " on '" + name() + "': " + std::to_string(count) +
                        " samples do not fit the clip's " + std::to_string(m_data.size()));
        return false;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckRange(data.size(), offsetSamples, "SetData")) return false;
    const std::size_t at = std::size_t(offsetSamples) * std::size_t(m_channels);
    const std::size_t first = std::min(data.size(), m_data.size() - at);
    const auto write = [this](std::span<const float> part, std::size_t to) {
        if (part.empty()) return;
        // A clip made empty takes the pages a write lands on at once.
        if (!m_made.empty())
            ZeroedMemory::Take(m_made.data(), m_made.size() * sizeof(float), to * sizeof(float),
                               part.size() * sizeof(float));
        std::copy(part.begin(), part.end(), m_data.begin() + std::ptrdiff_t(to));
    };
    write(data.first(first), at);
    write(data.subspan(first), 0);
    return true;
}

bool AudioClip::Silence(int offsetSamples, int lengthSamples, SilencedPages pages) {
    if (lengthSamples < 0) {
        Debug::LogError("AudioClip.Silence on '" + name() + "': " + std::to_string(lengthSamples) + " sample frames");
        return false;
    }
    const std::size_t count = std::size_t(lengthSamples) * std::size_t(m_channels);
    if (!CheckRange(count, offsetSamples, "Silence")) return false;
    const std::size_t at = std::size_t(offsetSamples) * std::size_t(m_channels);
    const std::size_t first = std::min(count, m_data.size() - at);
    const auto clear = [this, pages](std::size_t from, std::size_t n) {
        if (!m_made.empty() && pages == SilencedPages::GiveBack)
            ZeroedMemory::Zero(m_made.data(), m_made.size() * sizeof(float), from * sizeof(float), n * sizeof(float));
        else
            std::fill_n(m_data.begin() + std::ptrdiff_t(from), n, 0.0f);
    };
    clear(at, first);
    if (first < count) clear(0, count - first);
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (!CheckRange(data.size(), offsetSamples, "GetData")) return false;
    std::size_t at = std::size_t(offsetSamples) * std::size_t(m_channels);
    for (float& f : data) {
        f = m_data[at];
        if (++at == m_data.size()) at = 0;
    }
    return true;
}

}  // namespace Engine
