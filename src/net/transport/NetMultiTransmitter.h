#pragma once
// Collects the chunks of the registered sub-channel senders and writes them
// as one block behind a packet that is sent anyway (the voice packet).
// Block layout, little-endian:
//   int32 c (entry count) | float64 sender's session age (s)
//   c x ( uint32 key | uint8 n | n chunk bytes )
// A key is MurmurHash::hashStringRaw of the sub-channel's name. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "net/transport/BinaryWriter.h"
#include "net/transport/INetTransmitter.h"
#include "net/transport/MemoryStream.h"

namespace Zorvik {

class NetMultiTransmitter {
public:
    static constexpr std::size_t c_max_chunk_size = 255;

    // sessionAge: the session age written into each block (seconds of the
    // active session); empty writes 0.
    explicit NetMultiTransmitter(std::function<double()> sessionAge = {}) : m_sessionAge(std::move(sessionAge)) {}

    // Registers the sender (not owned); a key taken already keeps its first sender.
    std::uint32_t subscribe(std::string_view name, INetTransmitter* sender);
    void subscribe(std::uint32_t key, INetTransmitter* sender);
    void unsubscribe(std::string_view name);
    void unsubscribe(std::uint32_t key);
    bool isSubscribed(std::string_view name) const;
    bool isSubscribed(std::uint32_t key) const;

    // Appends the block at the stream's position.
    void getSubscriberData(MemoryStream& stream);
    void getSubscriberData(BinaryWriter& writer);

private:
    std::map<std::uint32_t, INetTransmitter*> m_subscribers;
    std::function<double()> m_sessionAge;
};

}  // namespace Zorvik
