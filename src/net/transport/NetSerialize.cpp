/*
 * Wraps a stream in a short-lived reader or writer and leaves the encoding itself to
 * NetSerializers.
 */
#include "net/transport/NetSerialize.h"

namespace Zorvik {

void NetSerialize::Serialize(MemoryStream& stream, const NetValue& value) {
    BinaryWriter writer(stream);
    Serialize(writer, value);
}

void NetSerialize::Serialize(BinaryWriter& writer, const NetValue& value) {
    NetSerializers::NetSerializeWrite(writer, value);
    // Flushed after each value, so a writer the caller keeps holds nothing back.
    writer.Flush();
}

NetValue NetSerialize::Deserialize(MemoryStream& stream) {
    BinaryReader reader(stream);
    return Deserialize(reader);
}

NetValue NetSerialize::Deserialize(BinaryReader& reader) { return NetSerializers::NetSerializeRead(reader); }

}  // namespace Zorvik
