#pragma once
// The voice packet of an avatar's voice stream and the codec table both ends
// share. All integers little-endian, floats IEEE-754 single precision.
//
// Voice packet (formats 3 to 6):
//   0       int32    format (3..6)
//   4       int32    sequence number (1 for the first frame after each
//                    preparation of the transmitter, then +1 per frame taken)
//   8       float32  loudness (2 x the frame's peak after gain, 0..2)
//   12      int32    L, bytes of Opus data
//   16      L bytes  one Opus packet (one mono frame of samplesPerFrame)
//   16 + L  >= 12    sub-channel block (NetMultiTransmitter.h)
// Keep-alive: int32 7 | sub-channel block (16 bytes with no sub-channels).
//
// The stream: StreamGUID::Get(session id, "VoiceEnc_" + owner's client index
// in decimal, the session's compatibility string), published through
// RelayNodeCrypt with the LAN and local loop-back flags, recordable.

#include <array>
#include <cstdint>
#include <string>

namespace Zorvik {

class NetVoice {
public:
    enum class PacketFormat : std::int32_t {
        Unknown = 0,
        OriginalFixed = 1,     // legacy, never sent, ignored
        ReducedRateFixed = 2,  // legacy, never sent, ignored
        opus8k = 3,
        opus16k = 4,
        opus24k = 5,
        opus48k = 6,
        DummyPacket = 7,       // keep-alive: only the sub-channel block
    };

    struct CodecParam {
        std::int32_t frequency = 0;
        std::int32_t samplesPerFrame = 0;
    };

    static constexpr int kFormatCount = 8;
    static constexpr const char* kStreamNamePrefix = "VoiceEnc_";
    // Bytes before the Opus data of a voice packet.
    static constexpr std::size_t kVoiceHeader_bytes = 16;

    // Indexed by the format code; rows 0, 1, 2 and 7 exist so that every
    // code indexes the table.
    static const std::array<CodecParam, kFormatCount>& codecparam();
    static const CodecParam& Codec(PacketFormat format);

    // Opus formats, the ones that carry audio.
    static bool IsOpus(std::int32_t code) noexcept { return code >= 3 && code <= 6; }
    // The enumeration name, or the number for a code without one.
    static std::string FormatName(std::int32_t code);
    static std::string FormatName(PacketFormat format) { return FormatName(static_cast<std::int32_t>(format)); }
    // "VoiceEnc_" followed by the owner's client index.
    static std::string StreamName(std::int32_t ownerClientIndex);
};

}  // namespace Zorvik
