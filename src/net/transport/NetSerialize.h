#pragma once
// Entry points for typed values: a 32-bit type id followed by the value's
// body (layouts in WIRE.md). Writing appends at the stream's position; reading
// consumes exactly the bytes of one value, so the caller may read on.
//
//   MemoryStream s;
//   NetSerialize::Serialize(s, Wire::NetSession::ChangeHostMsg{host});
//   s.SetPosition(0);
//   NetValue v = NetSerialize::Deserialize(s);   // null for an unknown type id
//   if (auto* msg = v.As<Wire::NetSession::ChangeHostMsg>()) ...
//
// Failures throw: NetSerializeError (null where a value is required, a
// malformed message) or EndOfStreamException (the message is cut short).

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetField.h"
#include "net/transport/NetSerializers.h"
#include "net/transport/NetValue.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class NetSerialize {
public:
    // A record for round-trip checks of the serialiser.
    struct MyTestClass {
        static constexpr std::string_view kNetTypeName = "NetSerialize.MyTestClass";
        std::int32_t someInt = 0;
        Engine::Vector3 someVector;
        static constexpr auto NetFields() {
            return std::tuple{NetField{"someInt", &MyTestClass::someInt},
                              NetField{"someVector", &MyTestClass::someVector}};
        }
    };

    static void Serialize(MemoryStream& stream, const NetValue& value);
    static void Serialize(BinaryWriter& writer, const NetValue& value);

    // The same for a value of a registered type known here, without boxing it.
    template <class T>
    requires(NetRegistered<T> && !std::is_same_v<T, NetValue>) static void Serialize(MemoryStream& stream,
                                                                                     const T& value) {
        BinaryWriter writer(stream);
        Serialize(writer, value);
    }
    template <class T>
    requires(NetRegistered<T> && !std::is_same_v<T, NetValue>) static void Serialize(BinaryWriter& writer,
                                                                                     const T& value) {
        NetSerializers::NetSerializeWriteTyped(writer, value);
        writer.Flush();
    }

    static NetValue Deserialize(MemoryStream& stream);
    static NetValue Deserialize(BinaryReader& reader);

    // A record of type T read into dest, reusing dest's storage (no
    // allocation when the same record comes again); false, dest untouched,
    // when the value is of another type. See NetSerializers::NetSerializeReadInto.
    template <class T>
    requires(NetRecordType<T>) static bool DeserializeInto(MemoryStream& stream, T& dest) {
        BinaryReader reader(stream);
        return NetSerializers::NetSerializeReadInto(reader, dest);
    }

    // The type-id string of a registered type ("NetSession.Info").
    template <class T>
    static constexpr std::string_view GetFullCodeStyleTypeName() {
        return NetTypeTraits<T>::kName;
    }

    // Empty self-test hook.
    static void Test() {}
};

}  // namespace Zorvik
