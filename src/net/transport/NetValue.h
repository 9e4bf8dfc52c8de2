#pragma once
// A value of any registered serialisable type (the universal object type of
// typed values), or null. Values are immutable once boxed and shared on copy.
//
//   NetValue v = 5;                       // System.Int32
//   NetValue s = std::string("hi");       // System.String
//   if (const auto* info = v.As<Wire::NetSession::Info>()) ...
//
// Record and enumeration types register themselves for boxing by their
// kNetTypeName / NetEnumTypeName; the serialiser's table must hold them too.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "net/transport/DynamicTypeInfo.h"

namespace Engine {
struct Vector3;
struct Vector4;
struct Quaternion;
}  // namespace Engine

namespace Zorvik {

class ClientGUID;
class SessionGUID;
class StreamGUID;
class NetValue;

// A string field: null and empty are different values on the wire.
using NetString = std::optional<std::string>;

// The code-style name (type-id string) of a registered type; empty for any
// other type.
template <class T>
struct NetTypeTraits {
    static constexpr std::string_view kName{};
};

template <class T>
requires requires { T::kNetTypeName; }
struct NetTypeTraits<T> {
    static constexpr std::string_view kName = T::kNetTypeName;
};

template <class T>
requires(std::is_enum_v<T>&& requires(T t) { NetEnumTypeName(t); }) struct NetTypeTraits<T> {
    static constexpr std::string_view kName = NetEnumTypeName(T{});
};

template <class T>
concept NetRegistered = !NetTypeTraits<T>::kName.empty();

// Names a base kind: ZORVIK_NET_TYPE_NAME("System.Int32", std::int32_t).
#define ZORVIK_NET_TYPE_NAME(NAME, ...)                   \
    template <>                                           \
    struct NetTypeTraits<__VA_ARGS__> {                   \
        static constexpr std::string_view kName = (NAME); \
    }

ZORVIK_NET_TYPE_NAME("System.String", std::string);
ZORVIK_NET_TYPE_NAME("System.Object", NetValue);
ZORVIK_NET_TYPE_NAME("System.Byte", std::uint8_t);
ZORVIK_NET_TYPE_NAME("System.Int32", std::int32_t);
ZORVIK_NET_TYPE_NAME("System.UInt32", std::uint32_t);
ZORVIK_NET_TYPE_NAME("System.UInt64", std::uint64_t);
ZORVIK_NET_TYPE_NAME("System.Int64", std::int64_t);
ZORVIK_NET_TYPE_NAME("System.Single", float);
ZORVIK_NET_TYPE_NAME("System.Boolean", bool);
ZORVIK_NET_TYPE_NAME("System.DateTime", DateTime);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<System.Object>", std::vector<NetValue>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<System.String>", std::vector<NetString>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<System.Boolean>", std::vector<bool>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<System.Byte>", std::vector<std::uint8_t>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<System.UInt32>", std::vector<std::uint32_t>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.Dictionary<System.String,System.Object>",
                     std::map<std::string, NetValue>);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.Dictionary<System.UInt32,System.Object>",
                     std::map<std::uint32_t, NetValue>);
ZORVIK_NET_TYPE_NAME("ClientGUID", ClientGUID*);
ZORVIK_NET_TYPE_NAME("SessionGUID", SessionGUID*);
ZORVIK_NET_TYPE_NAME("StreamGUID", StreamGUID*);
ZORVIK_NET_TYPE_NAME("Morvane.Vector3", Engine::Vector3);
ZORVIK_NET_TYPE_NAME("Morvane.Quaternion", Engine::Quaternion);
ZORVIK_NET_TYPE_NAME("Morvane.Vector4", Engine::Vector4);

namespace NetTypeTable {
// The table entry of a registered type. A type that has a type-id string
// but no entry logs "Attempting to use NetSerialize missing type <name>" and
// throws NetSerializeError.
const DynamicTypeInfo& Entry(std::type_index type, std::string_view name);
}  // namespace NetTypeTable

template <class T>
const DynamicTypeInfo& NetTypeEntry() {
    static const DynamicTypeInfo& entry = NetTypeTable::Entry(typeid(T), NetTypeTraits<T>::kName);
    return entry;
}

class NetValue {
public:
    NetValue() noexcept = default;
    NetValue(std::nullptr_t) noexcept {}
    template <class T, class U = std::remove_cvref_t<T>>
    requires(NetRegistered<U> && !std::is_same_v<U, NetValue>) NetValue(T&& value)
        : m_info(&NetTypeEntry<U>()), m_value(std::make_shared<const U>(std::forward<T>(value))) {}
    NetValue(const char* text) : NetValue(std::string(text)) {}

    bool IsNull() const noexcept { return !m_value; }
    explicit operator bool() const noexcept { return static_cast<bool>(m_value); }

    // The entry of the value's type; null for a null value.
    const DynamicTypeInfo* Info() const noexcept { return m_info; }
    std::uint32_t TypeID() const noexcept { return m_info ? m_info->typeID : 0; }
    std::string_view TypeName() const noexcept { return m_info ? m_info->name : std::string_view{}; }

    template <class T>
    bool Is() const noexcept {
        return m_info && m_info->type == std::type_index(typeid(T));
    }
    // The value when it has exactly type T, else null.
    template <class T>
    const T* As() const noexcept {
        return Is<T>() ? static_cast<const T*>(m_value.get()) : nullptr;
    }
    const void* Raw() const noexcept { return m_value.get(); }

private:
    const DynamicTypeInfo* m_info = nullptr;
    std::shared_ptr<const void> m_value;
};

}  // namespace Zorvik
