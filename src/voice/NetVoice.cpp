/*
 * Fixes the codec settings and the names that both ends of a voice stream derive from a format
 * code or a client index, so that sender and receiver agree without exchanging them.
 */
#include "voice/NetVoice.h"

namespace Zorvik {

const std::array<NetVoice::CodecParam, NetVoice::kFormatCount>& NetVoice::codecparam() {
    // The format code is the row index, so the row order has to follow PacketFormat.
    static const std::array<CodecParam, kFormatCount> table = {{
        {8000, 512},    // Unknown
        {8000, 512},    // OriginalFixed
        {8000, 512},    // ReducedRateFixed
        {8000, 480},    // opus8k, 60 ms
        {16000, 960},   // opus16k, 60 ms
        {24000, 1440},  // opus24k, 60 ms
        {48000, 2880},  // opus48k, 60 ms
        {8000, 512},    // DummyPacket
    }};
    return table;
}

const NetVoice::CodecParam& NetVoice::Codec(PacketFormat format) {
    const auto code = static_cast<std::int32_t>(format);
    // A code outside 0 to 7, such as 9 or -1, gets row 0: 8000 Hz and 512 samples.
    return codecparam()[code >= 0 && code < kFormatCount ? code : 0];
}

std::string NetVoice::FormatName(std::int32_t code) {
    static constexpr const char* names[kFormatCount] = {"Unknown", "OriginalFixed", "ReducedRateFixed", "opus8k",
                                                        "opus16k", "opus24k",       "opus48k",          "DummyPacket"};
    if (code >= 0 && code < kFormatCount) return names[code];
    return std::to_string(code);
}

std::string NetVoice::StreamName(std::int32_t ownerClientIndex) {
    return kStreamNamePrefix + std::to_string(ownerClientIndex);
}

}  // namespace Zorvik
