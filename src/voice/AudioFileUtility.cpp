/*
 * Encodes float samples as a one-channel, 16-bit PCM WAV, either in memory or saved to disk. The
 * clip overloads first copy the clip's samples out and then join the same path as the plain ones.
 * WriteFile chooses the encoder by format, and WriteWAVFile puts the header ahead of the converted
 * samples. SaveAudio writes the finished bytes to a path and turns a failure into a logged error
 * and false.
 */
#include "voice/AudioFileUtility.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

// Lowest byte first, as WAV requires, whatever the byte order of the machine: 16000 (0x3E80)
// becomes 80 3E 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The array type accepts a literal of exactly four characters, and its closing zero is not
// written.
void PutText(std::vector<std::uint8_t>& out, const char (&text)[5]) { out.insert(out.end(), text, text + 4); }

std::int16_t ToPcm16(float sample) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(sample)) return 0;
    // The range is symmetric: 1.5 gives 32767 and -1.0 gives -32767. The cast cuts towards zero,
    // so 0.5 becomes 16383.
    return static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

std::vector<float> ClipSamples(const Engine::AudioClip& clip) {
    std::vector<float> samples(static_cast<std::size_t>(std::max(clip.samples(), 0)));
    // A failed read is treated like an empty clip, which encodes to a header with no samples.
    if (!samples.empty() && !clip.GetData(samples, 0)) samples.clear();
    return samples;
}

}  // namespace

const char* AudioFileUtility::FormatName(SupportedFormats format) {
    switch (format) {
        case SupportedFormats::WAV:
            return "WAV";
    }
    return "";
}

std::optional<std::vector<std::uint8_t>> AudioFileUtility::GetBytes(std::span<const float> samples, int rate,
                                                                    SupportedFormats format) {
    return WriteFile(samples, rate, format);
}

std::optional<std::vector<std::uint8_t>> AudioFileUtility::GetBytes(const Engine::AudioClip& clip,
                                                                    SupportedFormats format) {
    return WriteFile(ClipSamples(clip), clip.frequency(), format);
}

std::optional<std::vector<std::uint8_t>> AudioFileUtility::WriteFile(std::span<const float> samples, int rate,
                                                                     SupportedFormats format) {
    if (format != SupportedFormats::WAV) return std::nullopt;
    return WriteWAVFile(samples, rate);
}

void AudioFileUtility::WriteWAVHeader(std::vector<std::uint8_t>& out, std::size_t sampleCount, int rate) {
    // Two bytes per sample. The header is 44 bytes, and the RIFF size leaves out its first 8,
    // hence 36 + dataSize. For 16000 samples at 16000 Hz that gives 32000 bytes of data, a RIFF
    // size of 32036 and 32000 bytes per second.
    const auto dataSize = static_cast<std::uint32_t>(2 * sampleCount);
    const auto r = static_cast<std::uint32_t>(rate);
    PutText(out, "RIFF");
    Put32(out, 36 + dataSize);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    // The format block is 16 bytes long: PCM (1), one channel, the sample rate, bytes per second,
    // 2 bytes per frame and 16 bits per sample. These must match what WriteWAVFile appends.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, r);
    Put32(out, 2 * r);
    Put16(out, 2);
    Put16(out, 16);
    PutText(out, "data");
    Put32(out, dataSize);
}

std::vector<std::uint8_t> AudioFileUtility::WriteWAVFile(std::span<const float> samples, int rate) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeader_bytes + 2 * samples.size());
    WriteWAVHeader(out, samples.size(), rate);
    // The cast to unsigned keeps the bit pattern, so -1 is stored as FF FF.
    for (float s : samples) Put16(out, static_cast<std::uint16_t>(ToPcm16(s)));
    return out;
}

bool AudioFileUtility::SaveAudio(std::span<const float> samples, int rate, SupportedFormats format,
                                 const std::string& path) {
    const auto bytes = WriteFile(samples, rate, format);
    const std::string name = FormatName(format);
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The ending is compared without regard to case: "a.wav" is kept as it is, while "a" becomes
    // "a.WAV".
    const bool named = upper.size() >= name.size() && upper.compare(upper.size() - name.size(), name.size(), name) == 0;
    const std::string target = named ? path : path + "." + name;
    // Cleared so that an earlier error can't show up in the message below.
    errno = 0;
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (file && bytes) file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes the buffer, so a write that fails only at that point is still seen by the
    // check that follows.
    if (file) file.close();
    if (!file || !bytes) {
        const std::string message = !bytes ? "no bytes for the format" : errno ? std::strerror(errno) : "write failed";
        Engine::Debug::LogError("Problem saving file to: " + target + ": " + message);
        return false;
    }
    return true;
}

bool AudioFileUtility::SaveAudio(const Engine::AudioClip& clip, SupportedFormats format, const std::string& path) {
    return SaveAudio(ClipSamples(clip), clip.frequency(), format, path);
}

}  // namespace Zorvik
