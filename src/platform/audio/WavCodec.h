#pragma once
// RIFF/WAVE reading and writing: 16-bit PCM and 32-bit float, any channel
// count up to kMaxChannels. The reader trusts nothing in the file: every
// chunk size is checked against what remains before it is read, and a
// refused file gives no data and a reason (callers log it). No engine state
// is touched, so the reader can be fuzzed on its own.
//
// Layout read: "RIFF" size "WAVE", then chunks (id, 32-bit little-endian
// size, data, a pad byte when the size is odd). "fmt " (format 1 = PCM with
// 16 bits, 3 = IEEE float with 32 bits, or 0xFFFE extensible carrying one of
// those) must come before "data"; other chunks are skipped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

enum class WavSampleFormat { Pcm16, Float32 };

struct WavData {
    int channels = 0;
    int frequency = 0;  // sample frames per second
    // Interleaved samples in -1..1 (16-bit samples are divided by 32768).
    std::vector<float> samples;

    int frames() const noexcept { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
};

class WavCodec {
public:
    // Caps what a file can make us hold: 16 channels, 8..384 kHz, and at most
    // kMaxFrames sample frames (10 minutes at 384 kHz would already be far more
    // than any clip the app plays).
    static constexpr int kMaxChannels = 16;
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 384000;
    static constexpr std::int64_t kMaxFrames = 64 * 1024 * 1024;

    // The decoded file, or nullopt with `error` set to why it was refused.
    static std::optional<WavData> Decode(std::span<const std::uint8_t> bytes, std::string& error);

    // A whole WAV file of the interleaved samples (values outside -1..1 are
    // clipped for Pcm16). channels and frequency must be in the ranges above.
    static std::vector<std::uint8_t> Encode(std::span<const float> interleaved, int channels, int frequency,
                                            WavSampleFormat format);

    // The 44-byte header of a plain file whose data chunk holds dataBytes.
    static std::vector<std::uint8_t> Header(int channels, int frequency, WavSampleFormat format,
                                            std::uint32_t dataBytes);
};

}  // namespace Engine
