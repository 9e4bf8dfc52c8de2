#pragma once
// Float samples as a 16-bit mono PCM WAV file (the canonical 44-byte
// RIFF/WAVE header, little-endian), in memory or on disk:
//
//   offset size field
//   0      4    "RIFF"
//   4      4    36 + 2n (total length - 8)
//   8      4    "WAVE"
//   12     4    "fmt "
//   16     4    16
//   20     2    1 (PCM)
//   22     2    1 channel
//   24     4    rate
//   28     4    2 * rate (bytes per second)
//   32     2    2 (block align)
//   34     2    16 (bits per sample)
//   36     4    "data"
//   40     4    2n
//   44     2n   sample * 32767, truncated toward zero
//
// Samples belong in [-1, 1]; outside it they are clamped (and NaN is 0), so a
// stray value cannot wrap round to the opposite extreme.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Zorvik {

class AudioFileUtility {
public:
    enum class SupportedFormats { WAV = 0 };

    static constexpr std::size_t kHeader_bytes = 44;

    static std::optional<std::vector<std::uint8_t>> GetBytes(std::span<const float> samples, int rate,
                                                             SupportedFormats format);
    // The clip's first samples() samples at its rate.
    static std::optional<std::vector<std::uint8_t>> GetBytes(const Engine::AudioClip& clip, SupportedFormats format);
    // Nothing for a format it does not write.
    static std::optional<std::vector<std::uint8_t>> WriteFile(std::span<const float> samples, int rate,
                                                              SupportedFormats format);
    static std::vector<std::uint8_t> WriteWAVFile(std::span<const float> samples, int rate);
    // The 44 header bytes for `sampleCount` samples at `rate`, appended.
    static void WriteWAVHeader(std::vector<std::uint8_t>& out, std::size_t sampleCount, int rate);

    // Writes the file; a path whose upper case does not end in the format's
    // name gets "." and the name appended. False, with a log line, when the
    // file cannot be written.
    static bool SaveAudio(std::span<const float> samples, int rate, SupportedFormats format, const std::string& path);
    static bool SaveAudio(const Engine::AudioClip& clip, SupportedFormats format, const std::string& path);

    static const char* FormatName(SupportedFormats format);
};

}  // namespace Zorvik
