#pragma once
// Writes the mix to a WAV file (48 kHz, stereo, 16-bit PCM, clipped to
// -1..1). The header's sizes are brought up to date at every Flush (the
// software mixer flushes once per frame) and when the sink goes, so the file
// is a complete WAV however the app ends. A file that cannot be opened logs
// an error and the sink discards.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace Engine {

class WavFileAudioSink final : public AudioSink {
public:
    explicit WavFileAudioSink(const std::filesystem::path& path);
    ~WavFileAudioSink() override;
    WavFileAudioSink(const WavFileAudioSink&) = delete;
    WavFileAudioSink& operator=(const WavFileAudioSink&) = delete;

    bool isOpen() const noexcept { return m_file != nullptr; }
    void Write(std::span<const float> interleavedStereo) override;
    void Flush() override;

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_dataBytes = 0;
    std::vector<std::int16_t> m_scratch;
};

}  // namespace Engine
