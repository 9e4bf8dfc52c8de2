/*
 * Turns frames of float samples into Opus packets and back through libopus, one frame per call. An
 * Init call creates the library state and sizes the byte buffer that later calls reuse; Compress
 * writes loudness, length and data, and Decompress reads them in the same order. Both Init calls
 * set the same channel count and frame size, from which the coding calls work out how many samples
 * a frame holds. Without a state, Compress returns 0 and Decompress returns none.
 */
#include "voice/Opus.h"

#include <opus/opus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

// The header declares these numbers without including opus.h, so the build stops here if one of
// them differs from the library's.
static_assert(static_cast<int>(Opus::Application::Voip) == OPUS_APPLICATION_VOIP);
static_assert(static_cast<int>(Opus::Ctl::SetBitrateRequest) == OPUS_SET_BITRATE_REQUEST);
static_assert(static_cast<int>(Opus::Ctl::SetComplexityRequest) == OPUS_SET_COMPLEXITY_REQUEST);
static_assert(static_cast<int>(Opus::Ctl::SetInbandFECRequest) == OPUS_SET_INBAND_FEC_REQUEST);
static_assert(static_cast<int>(Opus::Errors::AllocFail) == OPUS_ALLOC_FAIL);

void Opus::EncoderDeleter::operator()(OpusEncoder* e) const noexcept { opus_encoder_destroy(e); }
void Opus::DecoderDeleter::operator()(OpusDecoder* d) const noexcept { opus_decoder_destroy(d); }

// Error codes run downwards from 0, so the negated code is the index: -4 gives names[4],
// "InvalidPacket". A positive code, or one below -7, comes back as digits.
std::string Opus::ErrorName(int code) {
    static constexpr const char* names[] = {"OK",           "BadArg",        "BufferToSmall", "InternalError",
                                            "InvalidPacket", "Unimplemented", "InvalidState",  "AllocFail"};
    if (code <= 0 && code >= -7) return names[-code];
    return std::to_string(code);
}

// Negative arguments count as 0 before the cast, since a negative int turned into size_t would
// become a huge size. One channel with 960 samples gives 1 x 960 x 4 = 3840 bytes.
std::size_t Opus::getMaxEncodedSize(int numChannels, int frameSize) {
    return static_cast<std::size_t>(std::max(numChannels, 0)) * static_cast<std::size_t>(std::max(frameSize, 0)) * 4;
}

// A local holder owns the new state until it is known to be good, so the early return frees it. A
// failure also drops the encoder of an earlier call, and Compress then writes nothing.
bool Opus::InitVoiceEncoder(int sampleRate, int numChannels, int framesize) {
    int error = OPUS_OK;
    EncoderHolder made(opus_encoder_create(sampleRate, numChannels, OPUS_APPLICATION_VOIP, &error));
    lastError = error;
    if (error != OPUS_OK || !made) {
        m_encoder.reset();
        Engine::Debug::Log(" Encoder creation Failed Rate:" + std::to_string(sampleRate) +
                           " Channels:" + std::to_string(numChannels) + " Error:" + ErrorName(error));
        return false;
    }
    m_encoder = std::move(made);
    m_numChannels = numChannels;
    m_frameSize = framesize;
    m_encoded.assign(getMaxEncodedSize(numChannels, framesize), 0);
    Engine::Debug::Log("Created Encoder");
    return true;
}

bool Opus::InitVoiceDecoder(int sampleRate, int numChannels, int framesize) {
    m_numChannels = numChannels;
    m_frameSize = framesize;
    int error = OPUS_OK;
    DecoderHolder made(opus_decoder_create(sampleRate, numChannels, &error));
    lastError = error;
    // A frame size of 0 or less is refused even when the library made a decoder, because the input
    // buffer would have no room for a packet.
    if (error != OPUS_OK || !made || framesize <= 0) {
        m_decoder.reset();
        Engine::Debug::Log(" Decoder creation Failed Rate:" + std::to_string(sampleRate) +
                           " Channels:" + std::to_string(numChannels) + " Error:" + ErrorName(error));
        return false;
    }
    m_decoder = std::move(made);
    m_inData.assign(getMaxEncodedSize(numChannels, framesize), 0);
    return true;
}

float Opus::Compress(BinaryWriter& writer, std::span<const float> samples, int& bytesSent) {
    bytesSent = 0;
    if (!m_encoder || m_frameSize <= 0) return 0;
    const std::size_t frame = static_cast<std::size_t>(m_frameSize) * static_cast<std::size_t>(m_numChannels);
    // The library gets only a pointer and a per-channel count, so a short span has to be stopped
    // here or it would be read past its end.
    if (samples.size() < frame) {
        Engine::Debug::Log("Encoding failed - " + ErrorName(OPUS_BAD_ARG));
        return 0;
    }
    const opus_int32 n = opus_encode_float(m_encoder.get(), samples.data(), m_frameSize, m_encoded.data(),
                                           static_cast<opus_int32>(m_encoded.size()));
    if (n < 0) {
        Engine::Debug::Log("Encoding failed - " + ErrorName(n));
        return 0;
    }
    // Comparing squares ignores the sign, and one square root at the end restores the scale: a
    // peak of -0.5 gives 0.25, then 0.5, and a loudness of 1.0.
    float peakSquare = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_frameSize); ++i)
        peakSquare = std::max(peakSquare, samples[i] * samples[i]);
    const float loudness = 2.0f * std::sqrt(peakSquare);
    writer.WriteFloat(loudness);
    writer.WriteInt32(n);
    writer.WriteBytes(std::span<const std::uint8_t>(m_encoded.data(), static_cast<std::size_t>(n)));
    bytesSent = n;
    return loudness;
}

std::optional<float> Opus::Decompress(BinaryReader& reader, std::span<float> samples) {
    const float loudness = reader.ReadFloat();
    const std::int32_t length = reader.ReadInt32();
    // The length comes from a member: it must fit both the packet and the
    // input buffer, which holds the largest frame an encoder can write.
    if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining()) {
        Engine::Debug::LogWarning("Voice packet dropped: Opus length " + std::to_string(length) + " with " +
                                  std::to_string(reader.Remaining()) + " bytes left");
        return std::nullopt;
    }
    if (!m_decoder) return std::nullopt;
    if (static_cast<std::size_t>(length) > m_inData.size()) {
        Engine::Debug::LogWarning("Voice packet dropped: Opus length " + std::to_string(length) +
                                  " beyond the decoder's " + std::to_string(m_inData.size()) + " bytes");
        return std::nullopt;
    }
    const std::size_t frame = static_cast<std::size_t>(m_frameSize) * static_cast<std::size_t>(m_numChannels);
    if (samples.size() != frame) {
        Engine::Debug::LogError("Opus.Decompress: " + std::to_string(samples.size()) + " samples given for a frame of " +
                                std::to_string(frame));
        return std::nullopt;
    }
    const auto bytes = reader.ReadBytes(static_cast<std::size_t>(length));
    // With length 0 there is nothing to copy, and the decoder gets a null pointer, which libopus
    // takes as a lost packet and covers with concealment audio.
    if (length > 0) std::memcpy(m_inData.data(), bytes.data(), bytes.size());
    DecoderIsBusy = true;
    // A packet the library refuses is refused before anything is written.
    const int n = opus_decode_float(m_decoder.get(), length > 0 ? m_inData.data() : nullptr, length, samples.data(),
                                    m_frameSize, 0);
    DecoderIsBusy = false;
    if (n < 0) Engine::Debug::Log("Decoding failed - " + ErrorName(n));
    return loudness;
}

// The destructor runs this too, and an exception leaving a destructor ends the program, so one
// thrown while logging a destroyed state is caught. A second call finds both holders empty and
// logs nothing.
void Opus::Finish() {
    m_encoded = {};
    m_inData = {};
    try {
        if (m_decoder) {
            m_decoder.reset();
            Engine::Debug::Log("Decoder Destroyed");
        }
        if (m_encoder) {
            m_encoder.reset();
            Engine::Debug::Log("Encoder Destroyed");
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
}

void Opus::SetBitrate(OpusEncoder* encoder, int bitrate) {
    if (!encoder) throw std::runtime_error("Encoder error - " + ErrorName(OPUS_BAD_ARG));
    const int r = opus_encoder_ctl(encoder, OPUS_SET_BITRATE_REQUEST, bitrate);
    if (r < 0) throw std::runtime_error("Encoder error - " + ErrorName(r));
}

void Opus::SetForwardErrorCorrection(OpusEncoder* encoder, int value) {
    if (!encoder) throw std::runtime_error("Encoder error - " + ErrorName(OPUS_BAD_ARG));
    const int r = opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC_REQUEST, value);
    if (r < 0) throw std::runtime_error("Encoder error - " + ErrorName(r));
}

// Values are pulled into 0 to 10, the range libopus accepts, so 12 is sent as 10. A null encoder
// is ignored and a refusal only logged, where the other two setters throw.
void Opus::SetComplexity(OpusEncoder* encoder, int value) {
    if (!encoder) return;
    const int clamped = std::clamp(value, 0, 10);
    const int r = opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY_REQUEST, clamped);
    if (r < 0)
        Engine::Debug::LogError("Opus SetComplexity error - " + ErrorName(r) + " value = " + std::to_string(clamped));
}

}  // namespace Zorvik
