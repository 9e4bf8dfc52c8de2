/*
 * Converts WAV files to and from interleaved float samples held in memory. Decode walks the chunks
 * from offset 12, remembers what the fmt chunk says and returns at the first data chunk; channel
 * count, rate and sample format are checked only there, just before the samples are read. Encode
 * takes its first 44 bytes from Header and appends the samples. The small helpers read and build
 * little-endian integers byte by byte, so neither direction depends on the machine's byte order or
 * on alignment.
 */
#include "platform/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more shifted by
    // 24 would not fit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and leaves out the terminator, so id must have at least four.
void PutId(std::vector<std::uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// error is written only on a refusal; a successful call leaves it as it was.
std::optional<WavData> WavCodec::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12) {
        error = "truncated header";
        return std::nullopt;
    }
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // The RIFF size may be larger than the file (a recorder that died); only
    // the chunks that are wholly present count.
    std::size_t at = 12;
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    while (true) {
        // at never passes bytes.size(): it starts at 12 after the length check and moves only over
        // bytes known to be there. The subtraction therefore cannot wrap round.
        if (bytes.size() - at < 8) {
            error = haveFormat ? "no data chunk" : "no fmt chunk";
            return std::nullopt;
        }
        const std::uint8_t* head = bytes.data() + at;
        const std::uint32_t size = U32(head + 4);
        at += 8;
        const std::size_t left = bytes.size() - at;
        const bool isData = std::memcmp(head, "data", 4) == 0;
        // Comparing with what is left, rather than adding size to at, avoids an overflow with huge
        // sizes. It applies to skipped chunks too, so one that is cut short refuses the whole
        // file.
        if (size > left) {
            error = "chunk size beyond the end of the file";
            return std::nullopt;
        }
        const std::uint8_t* body = bytes.data() + at;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "fmt chunk too short";
                return std::nullopt;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (format == kFormatExtensible) {
                // The extensible form needs 40 bytes because the sub-format lies beyond the basic
                // 16, at offset 24.
                if (size < 40) {
                    error = "extensible fmt chunk too short";
                    return std::nullopt;
                }
                format = U16(body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat) {
                error = "data chunk before fmt chunk";
                return std::nullopt;
            }
            if (channels == 0 || channels > kMaxChannels) {
                error = "channel count " + std::to_string(channels) + " outside 1.." + std::to_string(kMaxChannels);
                return std::nullopt;
            }
            if (rate < std::uint32_t(kMinFrequency) || rate > std::uint32_t(kMaxFrequency)) {
                error = "sample rate " + std::to_string(rate) + " outside " + std::to_string(kMinFrequency) + ".." +
                        std::to_string(kMaxFrequency);
                return std::nullopt;
            }
            const bool pcm16 = format == kFormatPcm && bits == 16;
            const bool float32 = format == kFormatFloat && bits == 32;
            if (!pcm16 && !float32) {
                error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                        " bits";
                return std::nullopt;
            }
            const std::size_t bytesPerSample = pcm16 ? 2 : 4;
            // For 16-bit stereo this must be 2 * 2 = 4. As channels is at least 1 here, a match
            // also means blockAlign is not zero, which the division below relies on.
            if (blockAlign != bytesPerSample * channels) {
                error = "block alignment does not match the format";
                return std::nullopt;
            }
            // Rounds down, so a partial frame at the end is dropped: 10 bytes with a block of 4
            // give 2 frames.
            const std::size_t frames = size / blockAlign;
            if (std::int64_t(frames) > kMaxFrames) {
                error = "too many sample frames";
                return std::nullopt;
            }
            WavData out;
            out.channels = channels;
            out.frequency = int(rate);
            // The memory is taken only after every check has passed, so its size is bounded by
            // kMaxFrames and kMaxChannels.
            out.samples.resize(frames * channels);
            for (std::size_t i = 0; i < out.samples.size(); ++i) {
                const std::uint8_t* p = body + i * bytesPerSample;
                if (pcm16) {
                    // The cast to a signed type restores the sign: bytes 00 80 read as 0x8000,
                    // become -32768 and give -1.0. The highest value, 32767, gives just under 1.0.
                    out.samples[i] = float(std::int16_t(U16(p))) / 32768.0f;
                } else {
                    const std::uint32_t raw = U32(p);
                    float f;
                    std::memcpy(&f, &raw, 4);
                    // Non-finite samples would poison the mix.
                    out.samples[i] = std::isfinite(f) ? f : 0.0f;
                }
            }
            return out;
        }
        // Skip the body and its pad byte (which may be missing at the end).
        at += size;
        // Chunks start on even offsets, so a body of 5 bytes moves on by 6. Without this the next
        // id would be read one byte early.
        if ((size & 1u) && at < bytes.size()) ++at;
    }
}

std::vector<std::uint8_t> WavCodec::Header(int channels, int frequency, WavSampleFormat format,
                                           std::uint32_t dataBytes) {
    const std::uint16_t bits = format == WavSampleFormat::Pcm16 ? 16 : 32;
    // Bytes per frame: 2 channels of 16 bits give 4.
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    std::vector<std::uint8_t> out;
    out.reserve(44);
    PutId(out, "RIFF");
    // The RIFF size leaves out its own id and size field, so it is the 44-byte header less 8, plus
    // the data. 100 data bytes give 136.
    Put32(out, 36u + dataBytes);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, format == WavSampleFormat::Pcm16 ? kFormatPcm : kFormatFloat);
    Put16(out, std::uint16_t(channels));
    Put32(out, std::uint32_t(frequency));
    // Bytes per second: 48000 frames of 4 bytes give 192000.
    Put32(out, std::uint32_t(frequency) * align);
    Put16(out, align);
    Put16(out, bits);
    PutId(out, "data");
    Put32(out, dataBytes);
    return out;
}

std::vector<std::uint8_t> WavCodec::Encode(std::span<const float> interleaved, int channels, int frequency,
                                           WavSampleFormat format) {
    const std::size_t bytesPerSample = format == WavSampleFormat::Pcm16 ? 2 : 4;
    std::vector<std::uint8_t> out =
        Header(channels, frequency, format, std::uint32_t(interleaved.size() * bytesPerSample));
    out.reserve(out.size() + interleaved.size() * bytesPerSample);
    for (float f : interleaved) {
        if (format == WavSampleFormat::Pcm16) {
            // Non-finite values are replaced first because clamp would let a NaN through, and
            // lrint has no useful result for one.
            const float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
            // Scaling by 32768 mirrors Decode, so 0.5 becomes 16384 and reads back as 0.5. Full
            // scale, 1.0, would give 32768, which does not fit 16 bits, hence the cap at 32767;
            // -1.0 fits as -32768.
            Put16(out, std::uint16_t(std::int16_t(std::lrint(std::min(c * 32768.0f, 32767.0f)))));
        } else {
            std::uint32_t raw;
            // Floats are stored bit for bit, without clipping.
            std::memcpy(&raw, &f, 4);
            Put32(out, raw);
        }
    }
    return out;
}

}  // namespace Engine
