#pragma once
// Voice packets as a sender writes them, for the voice tests: real Opus
// frames of a tone, with or without a sub-channel block.

#include <cmath>
#include <cstdint>
#include <vector>

#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "voice/NetVoice.h"
#include "voice/Opus.h"

namespace ZorvikTest {

using Bytes = std::vector<std::uint8_t>;

// One frame of a sine at the format's rate, starting at sample `first`.
inline std::vector<float> ToneFrame(Zorvik::NetVoice::PacketFormat format, double hz, float amplitude,
                                    std::int64_t first) {
    const auto& codec = Zorvik::NetVoice::Codec(format);
    std::vector<float> out(static_cast<std::size_t>(codec.samplesPerFrame));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz *
                                                           double(first + static_cast<std::int64_t>(i)) / codec.frequency));
    return out;
}

// Encodes frames for one format as a transmitter would.
class VoiceSender {
public:
    explicit VoiceSender(Zorvik::NetVoice::PacketFormat format) : m_format(format) {
        const auto& codec = Zorvik::NetVoice::Codec(format);
        m_opus.InitVoiceEncoder(codec.frequency, 1, codec.samplesPerFrame);
    }
    // A voice packet of sequence s carrying the next frame of a 440 Hz tone,
    // then an empty sub-channel block (or the block of `subs`).
    Bytes Packet(std::int32_t s, float amplitude = 0.5f, Zorvik::NetMultiTransmitter* subs = nullptr) {
        const auto frame = ToneFrame(m_format, 440.0, amplitude, m_next);
        m_next += static_cast<std::int64_t>(frame.size());
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        w.WriteInt32(static_cast<std::int32_t>(m_format));
        w.WriteInt32(s);
        int sent = 0;
        m_opus.Compress(w, frame, sent);
        Block(m, subs);
        const auto b = m.GetBuffer();
        return Bytes(b.begin(), b.end());
    }
    static Bytes KeepAlive(Zorvik::NetMultiTransmitter* subs = nullptr) {
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        w.WriteInt32(7);
        Block(m, subs);
        const auto b = m.GetBuffer();
        return Bytes(b.begin(), b.end());
    }
    static void Block(Zorvik::MemoryStream& m, Zorvik::NetMultiTransmitter* subs) {
        Zorvik::NetMultiTransmitter none;
        (subs ? *subs : none).getSubscriberData(m);
    }

private:
    Zorvik::NetVoice::PacketFormat m_format;
    Zorvik::Opus m_opus;
    std::int64_t m_next = 0;
};

}  // namespace ZorvikTest
