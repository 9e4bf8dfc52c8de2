#pragma once
// Reads a sub-channel block (layout: NetMultiTransmitter.h) and hands each
// chunk to the receiver registered under its key; chunks of unknown keys are
// skipped by their size. Each receiver reads from a reader over exactly its
// chunk, so it cannot read into the next one, and the block goes on at the
// chunk's end whatever the receiver read: a receiver that fails (reads past
// its chunk, throws) costs only its own chunk, with a rate-limited log line.
// Main thread only.

#include <cstdint>
#include <map>
#include <string_view>

#include "net/transport/BinaryReader.h"
#include "net/transport/INetReceiver.h"
#include "net/transport/MemoryStream.h"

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

    NetMultiReceiver();
    NetMultiReceiver(const NetMultiReceiver&) = delete;
    NetMultiReceiver& operator=(const NetMultiReceiver&) = delete;

    // Reads one block from the reader's position and dispatches its chunks.
    // A block cut short throws EndOfStreamException, for the caller to handle.
    void passSubscriberData(BinaryReader& reader);

    // Chunks whose receiver failed, since the receiver was made.
    std::uint64_t FailedChunks() const { return m_failedChunks; }

private:
    void ReaderFailed(std::uint32_t key, const char* what);

    std::map<std::uint32_t, INetReceiver*> m_subscribers;
    // The current chunk, copied out so that its reader ends where it ends;
    // reused for every chunk (holds at most c_max_chunk_size bytes).
    MemoryStream m_chunk;
    std::uint64_t m_failedChunks = 0;
    double m_lastFailureLog_s = -1e300;
};

}  // namespace Zorvik
