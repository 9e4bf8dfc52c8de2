/*
 * Reads a counted block of keyed, length-prefixed chunks and routes each chunk to the subscriber
 * stored under its 32-bit key. Names are hashed on entry, so the map and the dispatch loop work
 * with keys alone. An exception from a subscriber ends in ReaderFailed and the loop goes on, while
 * one from the outer reader leaves passSubscriberData and ends the block.
 */
#include "net/transport/NetMultiReceiver.h"

#include <bit>
#include <exception>
#include <string>

#include "foundation/MurmurHash.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

std::uint32_t NetMultiReceiver::c_start_hash() {
    static const std::uint32_t hash = MurmurHash::hashStringRaw(c_start_name);
    return hash;
}

std::uint32_t NetMultiReceiver::c_end_hash() {
    static const std::uint32_t hash = MurmurHash::hashStringRaw(c_end_name);
    return hash;
}

namespace {
// A failing sub-channel fails in every packet (about 17 a second): one line
// a second says so without flooding the log.
constexpr double kFailureLogInterval_s = 1.0;
}  // namespace

NetMultiReceiver::NetMultiReceiver() { m_chunk.Reserve(c_max_chunk_size); }

std::uint32_t NetMultiReceiver::subscribe(std::string_view name, INetReceiver* receiver) {
    const std::uint32_t key = MurmurHash::hashStringRaw(name);
    subscribe(key, receiver);
    // The key comes back even when the overload refused it, so holding a key does not prove that
    // this receiver was registered.
    return key;
}

void NetMultiReceiver::subscribe(std::uint32_t key, INetReceiver* receiver) {
    if (key == c_start_hash() || key == c_end_hash()) {
        Engine::Debug::LogError("Can't subscribe with this hash!");
        return;
    }
    if (!m_subscribers.emplace(key, receiver).second)
        Engine::Debug::LogError("Trying to subscribe to NetMulti with same hash twice!");
}

void NetMultiReceiver::unsubscribe(std::string_view name) { unsubscribe(MurmurHash::hashStringRaw(name)); }
void NetMultiReceiver::unsubscribe(std::uint32_t key) { m_subscribers.erase(key); }
bool NetMultiReceiver::isSubscribed(std::string_view name) const { return isSubscribed(MurmurHash::hashStringRaw(name)); }
bool NetMultiReceiver::isSubscribed(std::uint32_t key) const { return m_subscribers.count(key) != 0; }

void NetMultiReceiver::passSubscriberData(BinaryReader& reader) {
    const std::int32_t count = reader.ReadInt32();
    // One timestamp serves the whole block: its 64 bits are reinterpreted as a double, mirroring
    // the transmitter, and every receiver gets the same value.
    const double timestamp = std::bit_cast<double>(reader.ReadUInt64());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t key = reader.ReadUInt32();
        const std::uint8_t size = reader.ReadByte();
        // Taken before the lookup, so that the outer reader stands at the next entry even when
        // this chunk is skipped.
        const auto bytes = reader.ReadBytes(size);
        auto it = m_subscribers.find(key);
        // A null receiver occupies its key, but its chunks are passed over like unknown ones.
        if (it == m_subscribers.end() || !it->second) continue;
        m_chunk.Clear();
        m_chunk.Write(bytes);
        m_chunk.SetPosition(0);
        BinaryReader chunk(m_chunk);
        try {
            it->second->readData(chunk, size, timestamp);
        } catch (const std::exception& e) {
            ReaderFailed(key, e.what());
        }
    }
}

void NetMultiReceiver::ReaderFailed(std::uint32_t key, const char* what) {
    ++m_failedChunks;
    const double now = Engine::Time::realtimeSinceStartup();
    // Failures at 10.0, 10.4 and 11.0 s log the first and third; the third line reports the
    // running total, 3.
    if (now - m_lastFailureLog_s < kFailureLogInterval_s) return;
    m_lastFailureLog_s = now;
    Engine::Debug::LogWarning("Sub-channel chunk " + std::to_string(key) + " dropped: " + what + " (" +
                              std::to_string(m_failedChunks) + " so far)");
}

}  // namespace Zorvik
