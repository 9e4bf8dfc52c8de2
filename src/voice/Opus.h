#pragma once
// One Opus encoder or decoder (libopus) for the voice path, with the buffers
// the frame-by-frame calls reuse. It writes and reads the fields of the voice
// packet that follow the sequence number (NetVoice.h): loudness, length and
// Opus data. The library states live in RAII holders, so a state is
// destroyed exactly once whatever path drops it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace Zorvik {

class BinaryReader;
class BinaryWriter;

class Opus {
public:
    enum class Errors : int {
        OK = 0,
        BadArg = -1,
        BufferToSmall = -2,
        InternalError = -3,
        InvalidPacket = -4,
        Unimplemented = -5,
        InvalidState = -6,
        AllocFail = -7,
    };
    enum class Application : int { Voip = 2048, Audio = 2049, Restricted_LowLatency = 2051 };
    enum class Ctl : int {
        SetBitrateRequest = 4002,
        GetBitrateRequest = 4003,
        SetComplexityRequest = 4010,
        GetComplexityRequest = 4011,
        SetInbandFECRequest = 4012,
        GetInbandFECRequest = 4013,
    };

    struct EncoderDeleter {
        void operator()(OpusEncoder* e) const noexcept;
    };
    struct DecoderDeleter {
        void operator()(OpusDecoder* d) const noexcept;
    };
    using EncoderHolder = std::unique_ptr<OpusEncoder, EncoderDeleter>;
    using DecoderHolder = std::unique_ptr<OpusDecoder, DecoderDeleter>;

    Opus() = default;
    ~Opus() { Finish(); }
    Opus(const Opus&) = delete;
    Opus& operator=(const Opus&) = delete;

    // The error's name, or its number outside the table.
    static std::string ErrorName(int code);
    // Output capacity of one frame: channels x frame x 4 bytes.
    static std::size_t getMaxEncodedSize(int numChannels, int frameSize);

    bool InitVoiceEncoder(int sampleRate, int numChannels, int framesize);
    bool InitVoiceDecoder(int sampleRate, int numChannels, int framesize);

    // Encodes m_frameSize samples (samples holds at least that many) and
    // writes loudness, length and bytes; returns the loudness (2 x peak). On
    // failure nothing is written, bytesSent is 0 and the result 0.
    float Compress(BinaryWriter& writer, std::span<const float> samples, int& bytesSent);

    // Reads loudness, length and the Opus bytes and decodes them into
    // `samples` (a frame: m_frameSize x channels floats; the caller keeps it,
    // so the frame is decoded where it is used, not copied there). None when
    // the packet is rejected (a length that is negative, beyond the bytes
    // left or beyond the decoder's input buffer, no decoder, or `samples`
    // not a frame long): nothing is decoded and the caller drops the packet.
    // A decode error is logged and `samples` is left as it was: the previous
    // frame is handed on again.
    std::optional<float> Decompress(BinaryReader& reader, std::span<float> samples);

    void Finish();

    static void SetBitrate(OpusEncoder* encoder, int bitrate);
    static void SetForwardErrorCorrection(OpusEncoder* encoder, int value);
    static void SetComplexity(OpusEncoder* encoder, int value);

    OpusEncoder* encoder() const noexcept { return m_encoder.get(); }
    OpusDecoder* decoder() const noexcept { return m_decoder.get(); }
    int lastError = 0;
    int m_numChannels = 0;
    int m_frameSize = 0;
    bool DecoderIsBusy = false;
    // Capacity of the decoder's input buffer, bytes.
    std::size_t InDataCapacity() const noexcept { return m_inData.size(); }

private:
    EncoderHolder m_encoder;
    DecoderHolder m_decoder;
    std::vector<std::uint8_t> m_encoded;
    std::vector<std::uint8_t> m_inData;
};

}  // namespace Zorvik
