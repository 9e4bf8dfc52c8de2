#pragma once
// Reads a sub-channel block (layout: NetMultiTransmitter.h) and hands each
// chunk to the receiver registered under its key; chunks of unknown keys are
// skipped by their size. Main thread only.

#include <cstdint>
#include <map>
#include <string_view>

#include "net/transport/BinaryReader.h"
#include "net/transport/INetReceiver.h"

namespace Zorvik {

class NetMultiReceiver {
public:
    static constexpr std::size_t c_max_chunk_size = 255;
    static constexpr std::string_view c_start_name = "__Sub_Start__";
    static constexpr std::string_view c_end_name = "__Sub_End__";
    // Keys of the two reserved names, refused by subscribe.
    static std::uint32_t c_start_hash();
    static std::uint32_t c_end_hash();

    // Registers the receiver (not owned); reserved keys and keys taken
    // already are refused with an error line.
    std::uint32_t subscribe(std::string_view name, INetReceiver* receiver);
    void subscribe(std::uint32_t key, INetReceiver* receiver);
    void unsubscribe(std::string_view name);
    void unsubscribe(std::uint32_t key);
    bool isSubscribed(std::string_view name) const;
    bool isSubscribed(std::uint32_t key) const;

    // Reads one block from the reader's position and dispatches its chunks.
    // A block cut short throws EndOfStreamException, for the caller to handle.
    void passSubscriberData(BinaryReader& reader);

private:
    std::map<std::uint32_t, INetReceiver*> m_subscribers;
};

}  // namespace Zorvik
