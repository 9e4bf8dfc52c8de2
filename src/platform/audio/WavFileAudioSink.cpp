/*
 * Streams the mix to disk as 16-bit samples behind a WAV header that is rewritten in place. Write
 * appends samples and adds to m_dataBytes; Flush goes back to the start, writes a header with that
 * count and returns to the end. When the file did not open, m_file stays null and each method
 * returns at once.
 */
#include "platform/audio/WavFileAudioSink.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Debug.h"

namespace Engine {

namespace {
// A WAV data chunk holds at most 4 GiB; past that the file keeps its first 4 GiB.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
}

WavFileAudioSink::WavFileAudioSink(const std::filesystem::path& path) {
    m_file = std::fopen(path.string().c_str(), "wb");
    if (!m_file) {
        Debug::LogError("Cannot write audio to '" + path.string() + "'");
        return;
    }
    // Writes a header for zero data bytes, which puts the first sample at offset 44.
    Flush();
}

WavFileAudioSink::~WavFileAudioSink() {
    if (!m_file) return;
    Flush();
    std::fclose(m_file);
}

void WavFileAudioSink::Write(std::span<const float> interleavedStereo) {
    if (!m_file) return;
    m_scratch.resize(interleavedStereo.size());
    for (std::size_t i = 0; i < interleavedStereo.size(); ++i) {
        const float f = interleavedStereo[i];
        const float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        m_scratch[i] = std::int16_t(std::lrint(std::min(c * 32768.0f, 32767.0f)));
    }
    std::size_t bytes = m_scratch.size() * 2;
    // Rounds the remaining room down to whole 4-byte stereo frames: 7 bytes left allow 4, and 3
    // allow none.
    if (m_dataBytes + bytes > kMaxDataBytes) bytes = std::size_t(kMaxDataBytes - m_dataBytes) & ~std::size_t(3);
    // The samples are written little-endian, as on every machine this builds for.
    std::fwrite(m_scratch.data(), 1, bytes, m_file);
    m_dataBytes += bytes;
}

void WavFileAudioSink::Flush() {
    if (!m_file) return;
    const auto header = WavCodec::Header(SoftwareMixer::kChannels, SoftwareMixer::kSampleRate,
                                         WavSampleFormat::Pcm16, std::uint32_t(m_dataBytes));
    const long end = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), m_file);
    // On the first call the file was empty, so the position after the header is already where
    // samples go.
    if (end > long(header.size())) std::fseek(m_file, end, SEEK_SET);
    std::fflush(m_file);
}

}  // namespace Engine
