#pragma once
// One entry of the table of serialisable types: the type, its 32-bit id and
// its body writer and reader working on type-erased values.

#include <cstdint>
#include <string_view>
#include <typeindex>

namespace Zorvik {

class BinaryReader;
class BinaryWriter;
class NetValue;

// Writes the body of the value (which has the entry's type).
using NetSerializeDynamicFunc = void (*)(BinaryWriter& writer, const void* value);
// Reads a body of the entry's type.
using NetDeserializeDynamicFunc = NetValue (*)(BinaryReader& reader);

struct DynamicTypeInfo {
    std::type_index type;
    std::uint32_t typeID;
    NetSerializeDynamicFunc serializeFunc;
    NetDeserializeDynamicFunc deserializeFunc;
    std::string_view name;  // the code-style name the id is hashed from
};

}  // namespace Zorvik
