#pragma once
// Body writers and readers of every serialisable kind, and the table of the
// 78 registered types (type id = MurmurHash3, seed 123, of the type-id string).
// Byte layouts: WIRE.md beside this file.
//
// Readers trust nothing: every count is checked against its cap and against
// the bytes left before anything is allocated, every fixed-width read fails
// at the end of the stream, and nesting of typed values is bounded. A failed
// read throws (EndOfStreamException or NetSerializeError); the stream
// position is then undefined.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/GUIDS.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/ClientGUID.h"
#include "foundation/DateTime.h"
#include "net/transport/DynamicTypeInfo.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/NetField.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/NetValue.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Zorvik {

// Body codec of one kind: Write, Read and kMinSize (the fewest bytes a body
// can take, which bounds how many elements the bytes left can hold).
template <class T>
struct NetBody;

template <class T>
concept NetHasBody = requires {
    NetBody<T>::kMinSize;
};

template <class T>
concept NetRecordType = requires {
    T::kNetTypeName;
    T::NetFields();
};

class NetSerializers {
public:
    using DynamicTypeInfo = Zorvik::DynamicTypeInfo;

    // The type table: two maps over the same entries. Built once, never changed.
    class DynamicInfo {
    public:
        std::vector<DynamicTypeInfo> m_entries;  // in registration order
        std::unordered_map<std::type_index, const DynamicTypeInfo*> m_fromType;
        std::unordered_map<std::uint32_t, const DynamicTypeInfo*> m_fromID;
    };

    // Caps what a peer can make a reader allocate.
    static constexpr std::uint32_t kMaxCollectionCount = 0x4000;
    static constexpr std::uint32_t kMaxStringCount = 0x4000;  // UTF-8 bytes + 1
    // Caps typed values nested in typed values, so a hostile message cannot
    // exhaust the stack; real messages nest fewer than ten deep.
    static constexpr int kMaxTypedValueDepth = 32;

    static const DynamicInfo& s_dynamicTypeInfo();

    // The entry of a type; null after logging "Attempting to use NetSerialize
    // missing type <name>" when the type has none.
    static const DynamicTypeInfo* GetNetTypeInfo(std::type_index type, std::string_view name);
    // The entry of an id; null, silently, for an unknown id.
    static const DynamicTypeInfo* GetNetTypeInfo(std::uint32_t typeID) noexcept;

    static void Write7BitEncoded(std::uint32_t value, BinaryWriter& writer);
    static std::uint32_t Read7BitEncoded(BinaryReader& reader);
    static void Write7BitEncodedInt(std::int32_t value, BinaryWriter& writer);
    static std::int32_t Read7BitEncodedInt(BinaryReader& reader);

    // A typed value: type id (4 bytes) then the body. A null value throws.
    static void NetSerializeWrite(BinaryWriter& writer, const NetValue& value);
    // A typed value, or null for an unknown type id (whose body is left unread).
    static NetValue NetSerializeRead(BinaryReader& reader);

    // Body only, of a statically known kind.
    template <class T>
    requires NetHasBody<T>
    static void NetSerializeWrite(BinaryWriter& writer, const T& value) { NetBody<T>::Write(writer, value); }
    template <class T>
    requires NetHasBody<T>
    static T NetSerializeRead(BinaryReader& reader) { return NetBody<T>::Read(reader); }

    // A typed value of a statically known registered type, without boxing.
    template <class T>
    requires(NetRegistered<T>&& NetHasBody<T> &&
             !std::is_same_v<T, NetValue>) static void NetSerializeWriteTyped(BinaryWriter& writer, const T& value) {
        writer.WriteUInt32(NetTypeEntry<T>().typeID);
        NetBody<T>::Write(writer, value);
    }

    // Counts of collections and strings as written on the wire.
    static std::uint32_t CountOf(std::size_t n);

    // A record that holds one field of several list and vector kinds; nothing sends it.
    struct ForceKnownRootLevelGenerics {
        static constexpr std::string_view kNetTypeName = "NetSerializers.ForceKnownRootLevelGenerics";
        std::vector<Wire::NetObjects::NetObjectInfo> m_1;
        std::vector<NetString> m_2;
        Engine::Quaternion m_3;
        Engine::Vector3 m_4;
        Engine::Vector4 m_6;
        std::vector<std::uint8_t> m_7;
        static constexpr auto NetFields() {
            using R = ForceKnownRootLevelGenerics;
            return std::tuple{NetField{"m_1", &R::m_1}, NetField{"m_2", &R::m_2}, NetField{"m_3", &R::m_3},
                              NetField{"m_4", &R::m_4}, NetField{"m_6", &R::m_6}, NetField{"m_7", &R::m_7}};
        }
    };

private:
    static DynamicInfo BuildTypeDictionaries();
};

// ---- Scalars --------------------------------------------------------------

template <>
struct NetBody<std::uint8_t> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, std::uint8_t v) { w.WriteByte(v); }
    static std::uint8_t Read(BinaryReader& r) { return r.ReadByte(); }
};

template <>
struct NetBody<bool> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, bool v) { w.WriteBool(v); }
    static bool Read(BinaryReader& r) { return r.ReadBool(); }
};

template <>
struct NetBody<std::int32_t> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, std::int32_t v) { NetSerializers::Write7BitEncodedInt(v, w); }
    static std::int32_t Read(BinaryReader& r) { return NetSerializers::Read7BitEncodedInt(r); }
};

template <>
struct NetBody<std::uint32_t> {
    static constexpr std::size_t kMinSize = 4;
    static void Write(BinaryWriter& w, std::uint32_t v) { w.WriteUInt32(v); }
    static std::uint32_t Read(BinaryReader& r) { return r.ReadUInt32(); }
};

template <>
struct NetBody<std::int64_t> {
    static constexpr std::size_t kMinSize = 8;
    static void Write(BinaryWriter& w, std::int64_t v) { w.WriteInt64(v); }
    static std::int64_t Read(BinaryReader& r) { return r.ReadInt64(); }
};

template <>
struct NetBody<std::uint64_t> {
    static constexpr std::size_t kMinSize = 8;
    static void Write(BinaryWriter& w, std::uint64_t v) { w.WriteUInt64(v); }
    static std::uint64_t Read(BinaryReader& r) { return r.ReadUInt64(); }
};

template <>
struct NetBody<float> {
    static constexpr std::size_t kMinSize = 4;
    static void Write(BinaryWriter& w, float v) { w.WriteFloat(v); }
    static float Read(BinaryReader& r) { return r.ReadFloat(); }
};

template <class E>
requires std::is_enum_v<E>
struct NetBody<E> {
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>, "enumerations travel as int");
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, E v) { NetSerializers::Write7BitEncodedInt(static_cast<std::int32_t>(v), w); }
    // Any int is taken: peers may know members we do not.
    static E Read(BinaryReader& r) { return static_cast<E>(NetSerializers::Read7BitEncodedInt(r)); }
};

// ---- Strings --------------------------------------------------------------

template <>
struct NetBody<NetString> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, const NetString& v);
    // Null for count 0. Bytes cut short by the end of the stream are decoded
    // as they are; invalid UTF-8 decodes to U+FFFD.
    static NetString Read(BinaryReader& r);
};

// A string that may not be null (boxed strings, dictionary keys).
template <>
struct NetBody<std::string> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, const std::string& v);
    static std::string Read(BinaryReader& r);  // NetSerializeError on null
};

// ---- Date-time, identifiers, vectors --------------------------------------

template <>
struct NetBody<DateTime> {
    static constexpr std::size_t kMinSize = 8;
    static void Write(BinaryWriter& w, const DateTime& v) { w.WriteInt64(v.Ticks()); }
    static DateTime Read(BinaryReader& r);
};

// Each half little-endian, first half first (byte-reversed halves of the
// 16-byte form used outside typed values).
template <class K>
requires std::derived_from<K, GUID>
struct NetBody<K*> {
    static constexpr std::size_t kMinSize = 16;
    static void Write(BinaryWriter& w, const K* v) {
        if (!v) throw NetSerializeError("NetSerialize: null identifier");
        w.WriteUInt64(v->m_val1);
        w.WriteUInt64(v->m_val2);
    }
    static K* Read(BinaryReader& r) {
        const std::uint64_t first = r.ReadUInt64();
        const std::uint64_t second = r.ReadUInt64();
        return GUIDS<K>::Get(first, second);
    }
};

template <>
struct NetBody<Engine::Vector3> {
    static constexpr std::size_t kMinSize = 12;
    static void Write(BinaryWriter& w, const Engine::Vector3& v) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
        w.WriteFloat(v.z);
    }
    static Engine::Vector3 Read(BinaryReader& r) {
        Engine::Vector3 v;
        v.x = r.ReadFloat();
        v.y = r.ReadFloat();
        v.z = r.ReadFloat();
        return v;
    }
};

template <class V>
requires(std::is_same_v<V, Engine::Quaternion> || std::is_same_v<V, Engine::Vector4>) struct NetBody<V> {
    static constexpr std::size_t kMinSize = 16;
    static void Write(BinaryWriter& w, const V& v) {
        w.WriteFloat(v.w);
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
        w.WriteFloat(v.z);
    }
    static V Read(BinaryReader& r) {
        V v;
        v.w = r.ReadFloat();
        v.x = r.ReadFloat();
        v.y = r.ReadFloat();
        v.z = r.ReadFloat();
        return v;
    }
};

// ---- Typed values ----------------------------------------------------------

template <>
struct NetBody<NetValue> {
    static constexpr std::size_t kMinSize = 4;
    static void Write(BinaryWriter& w, const NetValue& v) { NetSerializers::NetSerializeWrite(w, v); }
    static NetValue Read(BinaryReader& r) { return NetSerializers::NetSerializeRead(r); }
};

// ---- Collections ------------------------------------------------------------

namespace detail {
// Throws before allocating when count elements of at least minSize bytes
// each cannot fit in what is left of the stream.
inline void CheckFits(const BinaryReader& r, std::uint32_t count, std::size_t minSize) {
    if (minSize != 0 && count > r.Remaining() / minSize) throw EndOfStreamException();
}
}  // namespace detail

template <class E>
struct NetBody<std::vector<E>> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, const std::vector<E>& v) {
        NetSerializers::Write7BitEncoded(NetSerializers::CountOf(v.size()), w);
        for (const auto& e : v) NetBody<E>::Write(w, e);
    }
    static std::vector<E> Read(BinaryReader& r) {
        const std::uint32_t count = NetSerializers::Read7BitEncoded(r);
        if (count > NetSerializers::kMaxCollectionCount)
            throw NetSerializeError("List suspiciously large : " + std::to_string(count) + " elements");
        detail::CheckFits(r, count, NetBody<E>::kMinSize);
        std::vector<E> out;
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(NetBody<E>::Read(r));
        return out;
    }
};

template <class K, class V>
struct NetBody<std::map<K, V>> {
    static constexpr std::size_t kMinSize = 1;
    static void Write(BinaryWriter& w, const std::map<K, V>& m) {
        NetSerializers::Write7BitEncoded(NetSerializers::CountOf(m.size()), w);
        for (const auto& [k, v] : m) {
            NetBody<K>::Write(w, k);
            NetBody<V>::Write(w, v);
        }
    }
    static std::map<K, V> Read(BinaryReader& r) {
        const std::uint32_t count = NetSerializers::Read7BitEncoded(r);
        if (count > NetSerializers::kMaxCollectionCount)
            throw NetSerializeError("Dictionary suspiciously large : " + std::to_string(count) + " elements");
        detail::CheckFits(r, count, NetBody<K>::kMinSize + NetBody<V>::kMinSize);
        std::map<K, V> out;
        for (std::uint32_t i = 0; i < count; ++i) {
            K key = ReadKey(r);
            V value = NetBody<V>::Read(r);
            if (!out.emplace(std::move(key), std::move(value)).second)
                throw NetSerializeError("Dictionary has a repeated key");
        }
        return out;
    }

private:
    static K ReadKey(BinaryReader& r) {
        if constexpr (std::is_same_v<K, std::string>) {
            NetString key = NetBody<NetString>::Read(r);
            if (!key) throw NetSerializeError("Dictionary has a null key");
            return std::move(*key);
        } else {
            return NetBody<K>::Read(r);
        }
    }
};

// ---- Records ----------------------------------------------------------------

template <NetRecordType T>
struct NetBody<T> {
    static constexpr std::size_t kMinSize = std::apply(
        [](auto... f) { return (std::size_t{0} + ... + NetBody<typename decltype(f)::member_type>::kMinSize); },
        T::NetFields());

    static void Write(BinaryWriter& w, const T& v) {
        std::apply([&](const auto&... f) { (NetBody<MemberOf<decltype(f)>>::Write(w, v.*(f.member)), ...); },
                   T::NetFields());
    }
    // A fresh record; fields that are not serialised keep their defaults.
    static T Read(BinaryReader& r) {
        T v{};
        std::apply([&](const auto&... f) { ((v.*(f.member) = NetBody<MemberOf<decltype(f)>>::Read(r)), ...); },
                   T::NetFields());
        return v;
    }

private:
    template <class F>
    using MemberOf = typename std::remove_cvref_t<F>::member_type;
};

}  // namespace Zorvik
