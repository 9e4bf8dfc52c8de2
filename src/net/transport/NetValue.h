#pragma once
// A value of any registered serialisable type (the universal object type of
// typed values), or null. Values are immutable once boxed and shared on copy;
// only a reader refilling a value in place writes over a box, and only one
// that no other value shares.
// Small plain values (numbers, flags, identifiers, date-times, vectors) are
// held in place instead, copied with the NetValue: what As gives for them
// lives as long as that NetValue.
//
//   NetValue v = 5;                       // System.Int32
//   NetValue s = std::string("hi");       // System.String
//   if (const auto* info = v.As<Wire::NetSession::Info>()) ...
//
// Record and enumeration types register themselves for boxing by their
// kNetTypeName / NetEnumTypeName; the serialiser's table must hold them too.

#include <cstdint>
#include <map>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "net/transport/DynamicTypeInfo.h"
#include "net/transport/NetSortedMap.h"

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
namespace detail {
struct NetIn;
void TakeTypedAgain(NetIn& in, NetIn& calls, NetValue& value, bool leafFits);
}  // namespace detail

// A string field: null and empty are different values on the wire.
using NetString = std::optional<std::string>;

// The dictionaries of typed values, by name and by number.
using NetDictionary = NetSortedMap<std::string, NetValue>;
using NetIndexDictionary = NetSortedMap<std::uint32_t, NetValue>;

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
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.Dictionary<System.String,System.Object>", NetDictionary);
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.Dictionary<System.UInt32,System.Object>", NetIndexDictionary);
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

// Types a NetValue holds in place: no heap box for numbers and the like.
inline constexpr std::size_t kNetValueInlineSize = 16;
template <class T>
inline constexpr bool NetHeldInline = std::is_trivially_copyable_v<T> && sizeof(T) <= kNetValueInlineSize &&
                                      alignof(T) <= 8;

template <class T>
const DynamicTypeInfo& NetTypeEntry() {
    static const DynamicTypeInfo& entry = NetTypeTable::Entry(typeid(T), NetTypeTraits<T>::kName);
    return entry;
}

class NetValue {
public:
    NetValue() noexcept : m_inline{} {}
    NetValue(std::nullptr_t) noexcept : m_inline{} {}
    template <class T, class U = std::remove_cvref_t<T>>
    requires(NetRegistered<U> && !std::is_same_v<U, NetValue>) NetValue(T&& value) : m_info(&NetTypeEntry<U>()) {
        if constexpr (NetHeldInline<U>) {
            // Made in two words: copies take all 16 bytes.
            const U made(std::forward<T>(value));
            std::uint64_t words[2] = {0, 0};
            std::memcpy(words, &made, sizeof made);
            StoreInline(words);
        } else {
            // Boxed as a non-const object: a reader may refill a box no
            // other value shares (SoleBox).
            ::new (static_cast<void*>(&m_box)) Box(std::make_shared<U>(std::forward<T>(value)));
        }
    }
    NetValue(const char* text) : NetValue(std::string(text)) {}

    // A boxed value made elsewhere (a reader fills its box in place).
    template <class U>
    requires(NetRegistered<U> && !NetHeldInline<U> && !std::is_same_v<U, NetValue>) static NetValue
        FromBox(std::shared_ptr<U> box) {
        NetValue v;
        if (!box) return v;
        v.m_info = &NetTypeEntry<U>();
        ::new (static_cast<void*>(&v.m_box)) Box(std::move(box));
        return v;
    }

    NetValue(const NetValue& other) noexcept : m_info(other.m_info) {
        if (Boxed())
            ::new (static_cast<void*>(&m_box)) Box(other.m_box);
        else
            CopyInline(other);
    }
    // Leaves other null.
    NetValue(NetValue&& other) noexcept : m_info(other.m_info) {
        if (Boxed()) {
            ::new (static_cast<void*>(&m_box)) Box(std::move(other.m_box));
            other.m_box.~Box();
        } else {
            CopyInline(other);
        }
        other.m_info = nullptr;
    }
    // Through a copy first: other may live inside this value's own box.
    NetValue& operator=(const NetValue& other) noexcept {
        if (this != &other) {
            NetValue copy(other);
            this->~NetValue();
            ::new (static_cast<void*>(this)) NetValue(std::move(copy));
        }
        return *this;
    }
    NetValue& operator=(NetValue&& other) noexcept {
        if (!m_info) {
            // Nothing held here that other could live in.
            ::new (static_cast<void*>(this)) NetValue(std::move(other));
        } else if (this != &other) {
            NetValue moved(std::move(other));
            this->~NetValue();
            ::new (static_cast<void*>(this)) NetValue(std::move(moved));
        }
        return *this;
    }
    ~NetValue() {
        if (Boxed()) m_box.~Box();
    }

    bool IsNull() const noexcept { return !m_info; }
    explicit operator bool() const noexcept { return m_info != nullptr; }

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
        return Is<T>() ? static_cast<const T*>(Raw()) : nullptr;
    }
    const void* Raw() const noexcept {
        if (!m_info) return nullptr;
        return m_info->heldInline ? static_cast<const void*>(m_inline) : m_box.get();
    }

private:
    friend class NetSerializers;
    friend void detail::TakeTypedAgain(detail::NetIn& in, detail::NetIn& calls, NetValue& value, bool leafFits);
    // The boxed U this value alone holds, for a reader to write over in
    // place (what As gave for it then shows the new value); null when the
    // value is not a boxed U or another value shares the box.
    template <class U>
    U* SoleBox() noexcept {
        if (!Is<U>() || !Boxed() || m_box.use_count() != 1) return nullptr;
        // Every box is made from a non-const U (see the constructors).
        return const_cast<U*>(static_cast<const U*>(m_box.get()));
    }

    // Makes this value v, of the type whose entry is info, in place.
    template <class U>
    requires NetHeldInline<U>
    void SetHeldInline(const DynamicTypeInfo* info, const U& v) noexcept {
        if (Boxed()) m_box.~Box();
        m_info = info;
        std::uint64_t words[2] = {0, 0};
        std::memcpy(words, &v, sizeof v);
        StoreInline(words);
    }

    // Writes v over the U this value holds in place (a reader's same type again).
    template <class U>
    requires NetHeldInline<U>
    void OverwriteInline(const U& v) noexcept {
        std::uint64_t words[2] = {0, 0};
        std::memcpy(words, &v, sizeof v);
        StoreInline(words);
    }

    using Box = std::shared_ptr<const void>;
    bool Boxed() const noexcept { return m_info && !m_info->heldInline; }
    void StoreInline(const std::uint64_t (&words)[2]) noexcept {
        std::memcpy(m_inline, &words[0], 8);
        std::memcpy(m_inline + 8, &words[1], 8);
    }
    // Word by word, as the words were stored: one 16-byte load over two
    // fresh 8-byte stores (a value just read, moved into its place) stalls
    // the load for the stores to drain. The empty asm keeps the compiler
    // from merging the two loads into one.
    void CopyInline(const NetValue& other) noexcept {
        std::uint64_t words[2];
        std::memcpy(&words[0], other.m_inline, 8);
        std::memcpy(&words[1], other.m_inline + 8, 8);
        asm("" : "+r"(words[0]));
        StoreInline(words);
    }
    const DynamicTypeInfo* m_info = nullptr;
    union {
        Box m_box;
        alignas(8) unsigned char m_inline[kNetValueInlineSize];
    };
};

}  // namespace Zorvik
