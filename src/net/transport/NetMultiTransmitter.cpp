/*
 * Gathers the output of the registered senders into one block, calling each sender to write
 * straight into the target stream. Since a chunk's length is known only afterwards,
 * getSubscriberData reserves a size byte, measures how far the position moved, then goes back and
 * fills it in. The stream must therefore be seekable.
 */
#include "net/transport/NetMultiTransmitter.h"

#include <bit>
#include <string>

#include "foundation/MurmurHash.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::uint32_t NetMultiTransmitter::subscribe(std::string_view name, INetTransmitter* sender) {
    const std::uint32_t key = MurmurHash::hashStringRaw(name);
    subscribe(key, sender);
    return key;
}

void NetMultiTransmitter::subscribe(std::uint32_t key, INetTransmitter* sender) {
    if (!m_subscribers.emplace(key, sender).second)
        Engine::Debug::LogError("Trying to subscribe to NetMulti with same hash twice!");
}

void NetMultiTransmitter::unsubscribe(std::string_view name) { unsubscribe(MurmurHash::hashStringRaw(name)); }
void NetMultiTransmitter::unsubscribe(std::uint32_t key) { m_subscribers.erase(key); }
bool NetMultiTransmitter::isSubscribed(std::string_view name) const {
    return isSubscribed(MurmurHash::hashStringRaw(name));
}
bool NetMultiTransmitter::isSubscribed(std::uint32_t key) const { return m_subscribers.count(key) != 0; }

void NetMultiTransmitter::getSubscriberData(MemoryStream& stream) {
    BinaryWriter writer(stream);
    getSubscriberData(writer);
}

void NetMultiTransmitter::getSubscriberData(BinaryWriter& writer) {
    MemoryStream& stream = writer.BaseStream();
    // The count is fixed before any sender runs, so writeData must not subscribe or unsubscribe:
    // that would falsify the count and change the map during iteration.
    writer.WriteInt32(static_cast<std::int32_t>(m_subscribers.size()));
    writer.WriteUInt64(std::bit_cast<std::uint64_t>(m_sessionAge ? m_sessionAge() : 0.0));
    for (const auto& [key, sender] : m_subscribers) {
        writer.WriteUInt32(key);
        writer.WriteByte(0);
        const std::size_t p = stream.Position();
        // Tells whether data already lay behind this point; if so, dropping an oversized chunk
        // must not shorten the stream.
        const bool atEnd = p == stream.Length();
        if (sender) sender->writeData(writer);
        const std::size_t q = stream.Position();
        // A sender that leaves the position at or before its start counts as having written
        // nothing.
        const std::size_t size = q > p ? q - p : 0;
        if (size > c_max_chunk_size) {
            Engine::Debug::LogError("Couldn't get subscriber chunk data, it was too long (" + std::to_string(size) +
                                    " bytes, max allowed: " + std::to_string(c_max_chunk_size) + ")!");
            // The entry stays, with size 0, so the count stays right; the
            // dropped bytes must not travel behind the block.
            if (atEnd) stream.SetLength(p);
            stream.SetPosition(p);
            continue;
        }
        // For a block at offset 0, the first size byte is at 16 and p is 17. Five chunk bytes give
        // q = 22: 5 is written at 16, then the position returns to 22 for the next key.
        stream.SetPosition(p - 1);
        writer.WriteByte(static_cast<std::uint8_t>(size));
        stream.SetPosition(p + size);
    }
    writer.Flush();
}

}  // namespace Zorvik
