#pragma once
// What the session recorder sees of the relay client: every data packet it
// publishes or hands to receivers, and every sender key of the encrypted
// streams. At most one per runtime, registered on RelayNode by its owner
// (src/recording) while it exists. Main thread only.

#include <cstdint>
#include <span>

#include "foundation/GuidData.h"

namespace Zorvik {

class RelayPacketTap {
public:
    virtual ~RelayPacketTap() = default;
    // A whole data packet of stream, tail included.
    virtual void AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) = 0;
    // A sender's key under its key id.
    virtual void AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) = 0;
    // The packets come from a recording being played: they were checked when
    // they were live and carry what the recording kept.
    virtual bool IsPlayingRecording() const = 0;
};

}  // namespace Zorvik
