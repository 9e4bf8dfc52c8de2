#pragma once
// One entry of the table of serialisable types: the type, its 32-bit id and
// its body writers and reader working on type-erased values.

#include <cstdint>
#include <string_view>
#include <typeindex>

namespace Zorvik {

class BinaryReader;
class BinaryWriter;
class NetValue;
namespace detail {
struct NetIn;
}

// Writes the body of the value (which has the entry's type).
using NetSerializeDynamicFunc = void (*)(BinaryWriter& writer, const void* value);
// Reads a body of the entry's type at the reader's cursor (NetSerializers).
using NetDeserializeDynamicFunc = NetValue (*)(detail::NetIn& in);
// Puts the body of the value at p, room ending at end; gives where the next
// byte goes, or null when the room ran out (NetSerializers' writers).
using NetPutDynamicFunc = std::uint8_t* (*)(std::uint8_t* p, std::uint8_t* end, const void* value);

// The kinds most payload values have, which the serialiser reads and
// writes without a call through the entry.
enum class NetCommonKind : std::uint8_t { Other, Bool, Int32, String };

struct DynamicTypeInfo {
    std::type_index type;
    std::uint32_t typeID;
    NetSerializeDynamicFunc serializeFunc;
    NetDeserializeDynamicFunc deserializeFunc;
    std::string_view name;  // the code-style name the id is hashed from
    bool heldInline = false;  // a NetValue of this type holds it in place, not boxed
    NetPutDynamicFunc putFunc = nullptr;
    NetCommonKind kind = NetCommonKind::Other;
};

}  // namespace Zorvik
