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
//
// Writers put bytes straight into the stream's storage through a pointer
// that each body codec passes on (no call, no stored position per byte).
// Every put checks the room left; when it runs out the value is written
// again into a larger room. A write that fails (a null where a value is
// required) leaves the bytes before the failure in the stream, as a writer
// byte by byte would.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <span>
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
#include "net/transport/MemoryStream.h"
#include "net/transport/NetField.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/NetSortedMap.h"
#include "net/transport/NetValue.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Zorvik {

// Body codec of one kind: Put, Read and kMinSize (the fewest bytes a body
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

namespace detail {

// Where the next byte goes. A put takes it and the end of the room and gives
// where the byte after its own goes, or null when the room ends first.
using NetOut = std::uint8_t*;

// A write failed part-way: at is where the failing value would have begun.
class NetWriteFailure : public NetSerializeError {
public:
    NetWriteFailure(const std::string& what, NetOut where) : NetSerializeError(what), at(where) {}
    NetOut at;
};

inline NetOut PutByte(NetOut p, NetOut end, std::uint8_t b) noexcept {
    if (p == end) return nullptr;
    *p = b;
    return p + 1;
}

template <class U>
inline NetOut PutLittle(NetOut p, NetOut end, U v) noexcept {
    static_assert(std::is_unsigned_v<U>);
    if (static_cast<std::size_t>(end - p) < sizeof(U)) return nullptr;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (std::size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return p + sizeof(U);
}

inline NetOut PutFloat(NetOut p, NetOut end, float v) noexcept {
    return PutLittle(p, end, std::bit_cast<std::uint32_t>(v));
}

// 7-bit groups, lowest first, bit 7 on the last byte only (at most 5 bytes).
inline NetOut PutGroups(NetOut p, NetOut end, std::uint32_t v) noexcept {
    if (end - p < 5) return nullptr;
    while (v >= 0x80) {
        *p++ = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    return p;
}

inline std::uint32_t Zigzag(std::int32_t value) noexcept {
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

inline NetOut PutBytes(NetOut p, NetOut end, const void* bytes, std::size_t n) noexcept {
    if (static_cast<std::size_t>(end - p) < n) return nullptr;
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    // Short runs (most strings) as two overlapping fixed-size copies, with
    // no call; neither reads or writes outside the n bytes.
    if (n >= 8 && n <= 16) {
        std::memcpy(p, from, 8);
        std::memcpy(p + n - 8, from + n - 8, 8);
    } else if (n > 16 && n <= 32) {
        std::memcpy(p, from, 16);
        std::memcpy(p + n - 16, from + n - 16, 16);
    } else if (n >= 4 && n < 8) {
        std::memcpy(p, from, 4);
        std::memcpy(p + n - 4, from + n - 4, 4);
    } else if (n > 32) {
        std::memcpy(p, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) p[i] = from[i];
    }
    return p + n;
}

[[noreturn]] void CountTooLarge(NetOut p, std::size_t n);

// A count (plus one for strings) as written on the wire; a failure at p
// when it does not fit 32 bits.
inline NetOut PutCount(NetOut p, NetOut end, std::size_t n, std::uint32_t plus = 0) {
    if (n > std::numeric_limits<std::uint32_t>::max() - 1) [[unlikely]]
        CountTooLarge(p, n);
    return PutGroups(p, end, static_cast<std::uint32_t>(n) + plus);
}

// ---- The reader's cursor ------------------------------------------------
// Bodies are read through a cursor over the bytes left, held in registers
// for the whole read; the stream moves on once, by what the read took.

// The bytes left of the stream and the typed-value nesting of this read.
struct NetIn {
    const std::uint8_t* p;
    const std::uint8_t* end;
    int depth;
    std::size_t Left() const noexcept { return static_cast<std::size_t>(end - p); }
};

inline std::uint8_t TakeByte(NetIn& in) {
    if (in.p == in.end) [[unlikely]]
        BinaryReader::PastTheEnd();
    return *in.p++;
}

template <class U>
inline U TakeLittle(NetIn& in) {
    static_assert(std::is_unsigned_v<U>);
    if (in.Left() < sizeof(U)) [[unlikely]]
        BinaryReader::PastTheEnd();
    U v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, in.p, sizeof v);
    } else {
        v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(in.p[i]) << (8 * i));
    }
    in.p += sizeof(U);
    return v;
}

// Groups past the fifth land on low bits again (shift taken modulo 32), as
// peers write and read them; only the end of the bytes stops a run without
// a final byte.
std::uint32_t TakeGroupsOfMany(NetIn& in);
// What is read through `in` and what is not inlined is handed `calls`: the
// same cursor, or the one `in` was copied from, brought up to it for the
// call (see the dictionary read).
[[gnu::always_inline]] inline std::uint32_t TakeGroups(NetIn& in, NetIn& calls) {
    // Most counts and small ints are one group.
    if (in.p != in.end && (*in.p & 0x80)) [[likely]]
        return *in.p++ & 0x7Fu;
    calls.p = in.p;
    const std::uint32_t groups = TakeGroupsOfMany(calls);
    in.p = calls.p;
    return groups;
}
[[gnu::always_inline]] inline std::uint32_t TakeGroups(NetIn& in) { return TakeGroups(in, in); }
[[gnu::noinline]] inline std::uint32_t TakeGroupsOfMany(NetIn& in) {
    std::uint32_t result = 0;
    unsigned shift = 0;
    for (;;) {
        const std::uint8_t b = TakeByte(in);
        result |= static_cast<std::uint32_t>(b & 0x7F) << (shift % 32);
        shift += 7;
        if (b & 0x80) return result;
    }
}

inline std::int32_t Unzigzag(std::uint32_t u) noexcept {
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

// One more level of typed values nested in this read, for as long as it lives.
[[noreturn, gnu::cold, gnu::noinline]] void NestedTooDeep();
class NetDepthGuard {
public:
    explicit NetDepthGuard(NetIn& in);
    ~NetDepthGuard() { --m_in.depth; }
    NetDepthGuard(const NetDepthGuard&) = delete;
    NetDepthGuard& operator=(const NetDepthGuard&) = delete;

private:
    NetIn& m_in;
};

// leafFits: a typed value is allowed at the depth of in.
void TakeTypedAgain(NetIn& in, NetIn& calls, NetValue& value, bool leafFits);

// Throws before allocating when count elements of at least minSize bytes
// each cannot fit in what is left.
inline void CheckFits(const NetIn& in, std::uint32_t count, std::size_t minSize) {
    if (minSize != 0 && count > in.Left() / minSize) throw EndOfStreamException();
}

// The bytes of a string body: null for count 0; up to count - 1 bytes, fewer
// when the bytes end first (they are decoded as they are).
struct NetStringBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool null = true;
};
[[noreturn, gnu::cold, gnu::noinline]] void StringTooLong(std::uint32_t count);
[[gnu::always_inline]] inline NetStringBytes TakeStringBytes(NetIn& in, NetIn& calls, std::uint32_t maxCount) {
    const std::uint32_t count = TakeGroups(in, calls);
    if (count == 0) return {};
    if (count > maxCount) [[unlikely]]
        StringTooLong(count);
    const std::size_t n = std::min<std::size_t>(count - 1, in.Left());
    const NetStringBytes b{in.p, n, false};
    in.p += n;
    return b;
}
[[gnu::always_inline]] inline NetStringBytes TakeStringBytes(NetIn& in, std::uint32_t maxCount) {
    return TakeStringBytes(in, in, maxCount);
}

// True when all n bytes are ASCII, eight at a time.
[[gnu::always_inline]] inline bool AllAscii(const std::uint8_t* p, std::size_t n) noexcept {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i) any |= p[i];
    return (any & 0x8080808080808080ull) == 0;
}

// The text of bytes: as they are when well-formed UTF-8, else each maximal
// invalid subpart replaced by U+FFFD (the replacement a standard decoder makes).
std::string TextOfOther(const std::uint8_t* data, std::size_t n);
inline std::string TextOf(const NetStringBytes& b) {
    if (AllAscii(b.data, b.size)) [[likely]]
        return std::string(reinterpret_cast<const char*>(b.data), b.size);
    return TextOfOther(b.data, b.size);
}

// True when the n bytes at a and b are the same and all ASCII, in one pass.
// Short runs (most strings) as two overlapping fixed-size loads each, with
// no call.
[[gnu::always_inline]] inline bool SameAscii(const void* a, const std::uint8_t* b, std::size_t n) noexcept {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto* p = static_cast<const unsigned char*>(a);
    const auto load8 = [](const unsigned char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        return w;
    };
    const auto load4 = [](const unsigned char* at) {
        std::uint32_t w;
        std::memcpy(&w, at, 4);
        return w;
    };
    if (n >= 8 && n <= 16) {
        const std::uint64_t x = load8(b), y = load8(b + n - 8);
        return ((x ^ load8(p)) | (y ^ load8(p + n - 8)) | ((x | y) & kHigh)) == 0;
    }
    if (n > 16 && n <= 32) {
        const std::uint64_t w = load8(b), x = load8(b + 8), y = load8(b + n - 16), z = load8(b + n - 8);
        return ((w ^ load8(p)) | (x ^ load8(p + 8)) | (y ^ load8(p + n - 16)) | (z ^ load8(p + n - 8)) |
                ((w | x | y | z) & kHigh)) == 0;
    }
    if (n >= 4 && n < 8) {
        const std::uint32_t x = load4(b), y = load4(b + n - 4);
        return ((x ^ load4(p)) | (y ^ load4(p + n - 4)) | ((x | y) & 0x80808080u)) == 0;
    }
    if (n > 32) return AllAscii(b, n) && std::memcmp(p, b, n) == 0;
    unsigned diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned>(p[i] ^ b[i]) | (b[i] & 0x80u);
    return diff == 0;
}

// Sets s to the text of bytes (as TextOf makes it) in the storage s has;
// false, with nothing written, when s holds that text already, which is
// how a record read again into the same place mostly finds its strings.
bool AssignTextOfOther(std::string& s, const std::uint8_t* data, std::size_t n);
[[gnu::always_inline]] inline bool AssignText(std::string& s, const NetStringBytes& b) {
    if (s.size() == b.size && SameAscii(s.data(), b.data, b.size)) [[likely]]
        return false;
    if (AllAscii(b.data, b.size)) [[likely]] {
        s.assign(reinterpret_cast<const char*>(b.data), b.size);
        return true;
    }
    return AssignTextOfOther(s, b.data, b.size);
}

}  // namespace detail

class NetSerializers {
public:
    using DynamicTypeInfo = Zorvik::DynamicTypeInfo;

    // The type table: two maps over the same entries. Built once, never changed.
    class DynamicInfo {
    public:
        std::vector<DynamicTypeInfo> m_entries;  // in registration order
        std::unordered_map<std::type_index, const DynamicTypeInfo*> m_fromType;
        std::unordered_map<std::uint32_t, const DynamicTypeInfo*> m_fromID;
        // m_fromID again, open-addressed for the reader's one look-up per
        // value; each slot holds its id, so a probe reads no entry.
        struct IdSlot {
            std::uint32_t typeID = 0;
            const DynamicTypeInfo* entry = nullptr;
        };
        std::vector<IdSlot> m_idSlots;  // a power of two long
    };

    // Caps what a peer can make a reader allocate.
    static constexpr std::uint32_t kMaxCollectionCount = 0x4000;
    static constexpr std::uint32_t kMaxStringCount = 0x4000;  // UTF-8 bytes + 1
    // Caps typed values nested in typed values, so a hostile message cannot
    // exhaust the stack; real messages nest fewer than ten deep.
    static constexpr int kMaxTypedValueDepth = 32;
    // The room a write asks the stream for first; a message that needs more
    // is written again into twice the room.
    static constexpr std::size_t kFirstWriteRoom_bytes = 512;

    static const DynamicInfo& s_dynamicTypeInfo();

    // The entry of a type; null after logging "Attempting to use NetSerialize
    // missing type <name>" when the type has none.
    static const DynamicTypeInfo* GetNetTypeInfo(std::type_index type, std::string_view name);
    // The entry of an id; null, silently, for an unknown id.
    static const DynamicTypeInfo* GetNetTypeInfo(std::uint32_t typeID) noexcept;

    static void Write7BitEncoded(std::uint32_t value, BinaryWriter& writer) {
        for (;;) {
            const auto low = static_cast<std::uint8_t>(value & 0x7F);
            value >>= 7;
            if (value == 0) {
                writer.WriteByte(low | 0x80);
                return;
            }
            writer.WriteByte(low);
        }
    }
    static std::uint32_t Read7BitEncoded(BinaryReader& reader) {
        // Groups past the fifth land on low bits again (shift taken modulo 32),
        // as peers write and read them; only the end of the stream stops a run
        // without a final byte.
        std::uint32_t result = 0;
        unsigned shift = 0;
        for (;;) {
            const std::uint8_t b = reader.ReadByte();
            result |= static_cast<std::uint32_t>(b & 0x7F) << (shift % 32);
            shift += 7;
            if (b & 0x80) return result;
        }
    }
    static void Write7BitEncodedInt(std::int32_t value, BinaryWriter& writer) {
        Write7BitEncoded(detail::Zigzag(value), writer);
    }
    static std::int32_t Read7BitEncodedInt(BinaryReader& reader) {
        const std::uint32_t u = Read7BitEncoded(reader);
        return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
    }

    // A typed value: type id (4 bytes) then the body. A null value throws.
    static void NetSerializeWrite(BinaryWriter& writer, const NetValue& value);
    // A typed value, or null for an unknown type id (whose body is left unread).
    static NetValue NetSerializeRead(BinaryReader& reader);
    // The same at the cursor (the body codecs' form of NetSerializeRead).
    static NetValue TakeTyped(detail::NetIn& in);
    // The same into value, reusing the box it holds when no other value
    // shares it and the type is the same.
    static void TakeTypedInto(detail::NetIn& in, NetValue& value);

    // A typed value read into dest when its type is T: each field written
    // over dest's, reusing the storage of its strings, dictionaries and
    // boxed values, so that a record read again into the same place makes
    // no allocation. Dest then equals what NetSerializeRead gives (fields
    // that are not serialised keep what dest held); its id fields must be
    // null or ids that still exist. Any other type's value is read and
    // dropped, and dest is left as it was: false. On a failed read (a
    // throw) dest is unspecified, though valid.
    template <class T>
    requires(NetRecordType<T>) static bool NetSerializeReadInto(BinaryReader& reader, T& dest) {
        return ReadWith(reader, [&](detail::NetIn& in) {
            detail::NetIn peek = in;
            const bool isT = in.Left() >= 4 && detail::TakeLittle<std::uint32_t>(peek) == NetTypeEntry<T>().typeID;
            if (!isT) {
                TakeTyped(in);
                return false;
            }
            TakeRecordInto(in, dest);
            return true;
        });
    }

    // Body only, of a statically known kind.
    template <class T>
    requires NetHasBody<T>
    static void NetSerializeWrite(BinaryWriter& writer, const T& value) {
        WriteWith(writer.BaseStream(), [&](detail::NetOut p, detail::NetOut end) {
            return NetBody<T>::Put(p, end, value);
        });
    }
    template <class T>
    requires NetHasBody<T>
    static T NetSerializeRead(BinaryReader& reader) {
        return ReadWith(reader, [](detail::NetIn& in) { return NetBody<T>::Take(in); });
    }

    // Runs take over a cursor on the bytes left of the reader's stream; the
    // stream then moves on by what take consumed (also when it throws, as a
    // reader byte by byte would have).
    template <class Take>
    static auto ReadWith(BinaryReader& reader, const Take& take) {
        MemoryStream& stream = reader.BaseStream();
        const std::span<const std::uint8_t> rest = stream.RemainingBytes();
        detail::NetIn in{rest.data(), rest.data() + rest.size(), reader.m_depth};
        struct MoveOn {
            MemoryStream& stream;
            const std::uint8_t* from;
            const detail::NetIn& in;
            ~MoveOn() { stream.Skip(static_cast<std::size_t>(in.p - from)); }
        } moveOn{stream, rest.data(), in};
        return take(in);
    }

    // A typed value of a statically known registered type, without boxing.
    template <class T>
    requires(NetRegistered<T>&& NetHasBody<T> &&
             !std::is_same_v<T, NetValue>) static void NetSerializeWriteTyped(BinaryWriter& writer, const T& value) {
        const std::uint32_t typeID = NetTypeEntry<T>().typeID;  // a missing entry throws before any byte
        WriteWith(writer.BaseStream(), [&](detail::NetOut p, detail::NetOut end) {
            p = detail::PutLittle(p, end, typeID);
            return p ? NetBody<T>::Put(p, end, value) : nullptr;
        });
    }

    // A typed value put at p (the body codecs' form of NetSerializeWrite).
    static detail::NetOut PutTyped(detail::NetOut p, detail::NetOut end, const NetValue& value);

    // Counts of collections and strings as written on the wire.
    static std::uint32_t CountOf(std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max() - 1) TooManyToWrite(n);
        return static_cast<std::uint32_t>(n);
    }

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
    static const DynamicTypeInfo* EntryOfID(std::uint32_t typeID) noexcept;
    // Past the type id (which is T's) into dest.
    template <class T>
    static void TakeRecordInto(detail::NetIn& in, T& dest) {
        detail::NetDepthGuard depth(in);
        in.p += 4;
        NetBody<T>::TakeInto(in, dest);
    }
    [[noreturn]] static void TooManyToWrite(std::size_t n);

    // Runs put over the room at the stream's position and keeps what it
    // wrote; again with more room while it runs out.
    template <class Put>
    static void WriteWith(MemoryStream& stream, const Put& put) {
        std::size_t room = kFirstWriteRoom_bytes;
        for (;;) {
            const std::span<std::uint8_t> window = stream.WritableAtPosition(room);
            detail::NetOut const begin = window.data();
            detail::NetOut done;
            try {
                done = put(begin, begin + window.size());
            } catch (const detail::NetWriteFailure& e) {
                stream.CommitWrite(static_cast<std::size_t>(e.at - begin));
                throw;
            }
            if (done) {
                stream.CommitWrite(static_cast<std::size_t>(done - begin));
                return;
            }
            room = window.size() * 2;
        }
    }
};

inline detail::NetDepthGuard::NetDepthGuard(NetIn& in) : m_in(in) {
    if (m_in.depth >= NetSerializers::kMaxTypedValueDepth) [[unlikely]]
        NestedTooDeep();
    ++m_in.depth;
}

// A typed value read into value, on the short way when it has the type
// value holds and that is a flag, an int or a string this value alone
// holds (most payload values, read again); else as TakeTypedInto. Such
// values nest nothing, so only the depth they are at is checked.
[[gnu::always_inline]] inline void detail::TakeTypedAgain(NetIn& in, NetIn& calls, NetValue& value,
                                                           bool leafFits) {
    const DynamicTypeInfo* had = value.Info();
    if (had && leafFits && in.Left() >= 5) {
        std::uint32_t typeID;
        std::memcpy(&typeID, in.p, 4);
        if constexpr (std::endian::native != std::endian::little) typeID = __builtin_bswap32(typeID);
        if (typeID == had->typeID) {
            switch (had->kind) {
                case NetCommonKind::Bool:
                    in.p += 4;
                    value.OverwriteInline(*in.p++ != 0);
                    return;
                case NetCommonKind::Int32:
                    in.p += 4;
                    value.OverwriteInline(Unzigzag(TakeGroups(in, calls)));
                    return;
                case NetCommonKind::String:
                    if (std::string* text = value.SoleBox<std::string>()) {
                        in.p += 4;
                        const NetStringBytes b = TakeStringBytes(in, calls, NetSerializers::kMaxStringCount);
                        if (b.null)
                            value = NetValue();
                        else
                            AssignText(*text, b);
                        return;
                    }
                    break;
                case NetCommonKind::Other:
                    break;
            }
        }
    }
    calls.p = in.p;
    NetSerializers::TakeTypedInto(calls, value);
    in.p = calls.p;
}

// ---- Scalars --------------------------------------------------------------

template <>
struct NetBody<std::uint8_t> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, std::uint8_t v) noexcept {
        return detail::PutByte(p, end, v);
    }
    static std::uint8_t Take(detail::NetIn& in) { return detail::TakeByte(in); }
};

template <>
struct NetBody<bool> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, bool v) noexcept {
        return detail::PutByte(p, end, v ? 1 : 0);
    }
    static bool Take(detail::NetIn& in) { return detail::TakeByte(in) != 0; }
};

template <>
struct NetBody<std::int32_t> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, std::int32_t v) noexcept {
        return detail::PutGroups(p, end, detail::Zigzag(v));
    }
    static std::int32_t Take(detail::NetIn& in) { return detail::Unzigzag(detail::TakeGroups(in)); }
};

template <>
struct NetBody<std::uint32_t> {
    static constexpr std::size_t kMinSize = 4;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, std::uint32_t v) noexcept {
        return detail::PutLittle(p, end, v);
    }
    static std::uint32_t Take(detail::NetIn& in) { return detail::TakeLittle<std::uint32_t>(in); }
};

template <>
struct NetBody<std::int64_t> {
    static constexpr std::size_t kMinSize = 8;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, std::int64_t v) noexcept {
        return detail::PutLittle(p, end, static_cast<std::uint64_t>(v));
    }
    static std::int64_t Take(detail::NetIn& in) {
        return static_cast<std::int64_t>(detail::TakeLittle<std::uint64_t>(in));
    }
};

template <>
struct NetBody<std::uint64_t> {
    static constexpr std::size_t kMinSize = 8;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, std::uint64_t v) noexcept {
        return detail::PutLittle(p, end, v);
    }
    static std::uint64_t Take(detail::NetIn& in) { return detail::TakeLittle<std::uint64_t>(in); }
};

template <>
struct NetBody<float> {
    static constexpr std::size_t kMinSize = 4;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, float v) noexcept {
        return detail::PutFloat(p, end, v);
    }
    static float Take(detail::NetIn& in) { return std::bit_cast<float>(detail::TakeLittle<std::uint32_t>(in)); }
};

template <class E>
requires std::is_enum_v<E>
struct NetBody<E> {
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>, "enumerations travel as int");
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, E v) noexcept {
        return detail::PutGroups(p, end, detail::Zigzag(static_cast<std::int32_t>(v)));
    }
    // Any int is taken: peers may know members we do not.
    static E Take(detail::NetIn& in) { return static_cast<E>(detail::Unzigzag(detail::TakeGroups(in))); }
};

// ---- Strings --------------------------------------------------------------

// A string that may not be null (boxed strings, dictionary keys).
template <>
struct NetBody<std::string> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const std::string& v) {
        p = detail::PutCount(p, end, v.size(), 1);
        return p ? detail::PutBytes(p, end, v.data(), v.size()) : nullptr;
    }
    static std::string Take(detail::NetIn& in) {  // NetSerializeError on null
        const detail::NetStringBytes b = detail::TakeStringBytes(in, NetSerializers::kMaxStringCount);
        if (b.null) [[unlikely]]
            NullString();
        return detail::TextOf(b);
    }
    [[noreturn]] static void NullString();
};

template <>
struct NetBody<NetString> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const NetString& v) {
        return v ? NetBody<std::string>::Put(p, end, *v) : detail::PutGroups(p, end, 0);
    }
    // Null for count 0. Bytes cut short by the end of the stream are decoded
    // as they are; invalid UTF-8 decodes to U+FFFD.
    static NetString Take(detail::NetIn& in) {
        const detail::NetStringBytes b = detail::TakeStringBytes(in, NetSerializers::kMaxStringCount);
        if (b.null) return std::nullopt;
        return NetString(detail::TextOf(b));
    }
};

inline detail::NetOut NetSerializers::PutTyped(detail::NetOut p, detail::NetOut end, const NetValue& value) {
    const DynamicTypeInfo* entry = value.Info();
    if (!entry || !value.Raw())
        throw detail::NetWriteFailure("NetSerialize: null value where a typed value is required", p);
    p = detail::PutLittle(p, end, entry->typeID);
    if (!p) return nullptr;
    const void* raw = value.Raw();
    switch (entry->kind) {
        case NetCommonKind::Bool:
            return NetBody<bool>::Put(p, end, *static_cast<const bool*>(raw));
        case NetCommonKind::Int32:
            return NetBody<std::int32_t>::Put(p, end, *static_cast<const std::int32_t*>(raw));
        case NetCommonKind::String:
            return NetBody<std::string>::Put(p, end, *static_cast<const std::string*>(raw));
        case NetCommonKind::Other:
            break;
    }
    return entry->putFunc(p, end, raw);
}

// ---- Date-time, identifiers, vectors --------------------------------------

template <>
struct NetBody<DateTime> {
    static constexpr std::size_t kMinSize = 8;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const DateTime& v) noexcept {
        return detail::PutLittle(p, end, static_cast<std::uint64_t>(v.Ticks()));
    }
    static DateTime Take(detail::NetIn& in);
};

// Each half little-endian, first half first (byte-reversed halves of the
// 16-byte form used outside typed values).
template <class K>
requires std::derived_from<K, GUID>
struct NetBody<K*> {
    static constexpr std::size_t kMinSize = 16;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const K* v) {
        if (!v) throw detail::NetWriteFailure("NetSerialize: null identifier", p);
        p = detail::PutLittle(p, end, v->m_val1);
        return p ? detail::PutLittle(p, end, v->m_val2) : nullptr;
    }
    static K* Take(detail::NetIn& in) {
        const std::uint64_t first = detail::TakeLittle<std::uint64_t>(in);
        const std::uint64_t second = detail::TakeLittle<std::uint64_t>(in);
        return GUIDS<K>::Get(first, second);
    }
    static void TakeInto(detail::NetIn& in, K*& field) {
        const std::uint64_t first = detail::TakeLittle<std::uint64_t>(in);
        const std::uint64_t second = detail::TakeLittle<std::uint64_t>(in);
        if (field && field->m_val1 == first && field->m_val2 == second) return;
        field = GUIDS<K>::Get(first, second);
    }
};

template <>
struct NetBody<Engine::Vector3> {
    static constexpr std::size_t kMinSize = 12;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const Engine::Vector3& v) noexcept {
        if (end - p < 12) return nullptr;
        p = detail::PutFloat(p, end, v.x);
        p = detail::PutFloat(p, end, v.y);
        return detail::PutFloat(p, end, v.z);
    }
    static Engine::Vector3 Take(detail::NetIn& in) {
        Engine::Vector3 v;
        v.x = NetBody<float>::Take(in);
        v.y = NetBody<float>::Take(in);
        v.z = NetBody<float>::Take(in);
        return v;
    }
};

template <class V>
requires(std::is_same_v<V, Engine::Quaternion> || std::is_same_v<V, Engine::Vector4>) struct NetBody<V> {
    static constexpr std::size_t kMinSize = 16;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const V& v) noexcept {
        if (end - p < 16) return nullptr;
        p = detail::PutFloat(p, end, v.w);
        p = detail::PutFloat(p, end, v.x);
        p = detail::PutFloat(p, end, v.y);
        return detail::PutFloat(p, end, v.z);
    }
    static V Take(detail::NetIn& in) {
        V v;
        v.w = NetBody<float>::Take(in);
        v.x = NetBody<float>::Take(in);
        v.y = NetBody<float>::Take(in);
        v.z = NetBody<float>::Take(in);
        return v;
    }
};

// ---- Typed values ----------------------------------------------------------

template <>
struct NetBody<NetValue> {
    static constexpr std::size_t kMinSize = 4;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const NetValue& v) {
        return NetSerializers::PutTyped(p, end, v);
    }
    static NetValue Take(detail::NetIn& in) { return NetSerializers::TakeTyped(in); }
    static void TakeInto(detail::NetIn& in, NetValue& v) { NetSerializers::TakeTypedInto(in, v); }
};

// ---- Collections ------------------------------------------------------------

template <class E>
struct NetBody<std::vector<E>> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const std::vector<E>& v) {
        p = detail::PutCount(p, end, v.size());
        for (auto it = v.begin(); p && it != v.end(); ++it) p = NetBody<E>::Put(p, end, *it);
        return p;
    }
    static std::vector<E> Take(detail::NetIn& in) {
        const std::uint32_t count = detail::TakeGroups(in);
        if (count > NetSerializers::kMaxCollectionCount)
            throw NetSerializeError("List suspiciously large : " + std::to_string(count) + " elements");
        detail::CheckFits(in, count, NetBody<E>::kMinSize);
        std::vector<E> out;
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(NetBody<E>::Take(in));
        return out;
    }
};

template <class K, class V>
struct NetBody<NetSortedMap<K, V>> {
    static constexpr std::size_t kMinSize = 1;
    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const NetSortedMap<K, V>& m) {
        p = detail::PutCount(p, end, m.size());
        for (auto it = m.begin(); p && it != m.end(); ++it) {
            p = NetBody<K>::Put(p, end, it->first);
            if (p) p = NetBody<V>::Put(p, end, it->second);
        }
        return p;
    }
    static NetSortedMap<K, V> Take(detail::NetIn& in) {
        NetSortedMap<K, V> out;
        TakeInto(in, out);
        return out;
    }
    // Into out, whatever it held before.
    static void TakeInto(detail::NetIn& in, NetSortedMap<K, V>& out) {
        const std::uint32_t count = detail::TakeGroups(in);
        if (count > NetSerializers::kMaxCollectionCount)
            throw NetSerializeError("Dictionary suspiciously large : " + std::to_string(count) + " elements");
        detail::CheckFits(in, count, NetBody<K>::kMinSize + NetBody<V>::kMinSize);
        typename NetSortedMap<K, V>::Filler fill(out, count);
        const bool leafFits = in.depth < NetSerializers::kMaxTypedValueDepth;  // the same for every entry
        if constexpr (std::is_same_v<K, std::string> && std::is_same_v<V, NetValue>) {
            // The cursor in a copy of its own while the entries are read: in
            // itself is handed to calls, so it lives in memory, and the
            // compiler takes each byte stored into a key or value for one
            // that may be in it; reloaded after every such store, each step
            // of the cursor waited for the one before to reach memory. Calls
            // get in, brought up to the copy, and the copy goes on from where
            // they leave it. (After a throw the position is undefined.)
            detail::NetIn cur = in;
            for (std::uint32_t i = 0; i < count; ++i) {
                auto& entry = fill.Next();
                const detail::NetStringBytes b = detail::TakeStringBytes(cur, in, NetSerializers::kMaxStringCount);
                if (b.null) [[unlikely]]
                    throw NetSerializeError("Dictionary has a null key");
                if (detail::AssignText(entry.first, b)) fill.KeyChanged();
                detail::TakeTypedAgain(cur, in, entry.second, leafFits);
            }
            in.p = cur.p;
            if (!fill.Finish()) throw NetSerializeError("Dictionary has a repeated key");
            return;
        }
        // Each entry written over one out held before, where there is one:
        // the same keys and values again cost no allocation.
        for (std::uint32_t i = 0; i < count; ++i) {
            auto& entry = fill.Next();
            if constexpr (std::is_same_v<K, std::string>) {
                const detail::NetStringBytes b = detail::TakeStringBytes(in, NetSerializers::kMaxStringCount);
                if (b.null) [[unlikely]]
                    throw NetSerializeError("Dictionary has a null key");
                if (detail::AssignText(entry.first, b)) fill.KeyChanged();
            } else {
                const K key = NetBody<K>::Take(in);
                if (!(key == entry.first)) {
                    entry.first = key;
                    fill.KeyChanged();
                }
            }
            if constexpr (std::is_same_v<V, NetValue>)
                detail::TakeTypedAgain(in, in, entry.second, leafFits);
            else if constexpr (requires(detail::NetIn& i, V& v) { NetBody<V>::TakeInto(i, v); })
                NetBody<V>::TakeInto(in, entry.second);
            else
                entry.second = NetBody<V>::Take(in);
        }
        if (!fill.Finish()) throw NetSerializeError("Dictionary has a repeated key");
    }
};

// ---- Records ----------------------------------------------------------------

template <NetRecordType T>
struct NetBody<T> {
    static constexpr std::size_t kMinSize = std::apply(
        [](auto... f) { return (std::size_t{0} + ... + NetBody<typename decltype(f)::member_type>::kMinSize); },
        T::NetFields());

    static detail::NetOut Put(detail::NetOut p, detail::NetOut end, const T& v) {
        std::apply(
            [&](const auto&... f) {
                ((p = p ? NetBody<MemberOf<decltype(f)>>::Put(p, end, v.*(f.member)) : nullptr), ...);
            },
            T::NetFields());
        return p;
    }
    // A fresh record; fields that are not serialised keep their defaults.
    static T Take(detail::NetIn& in) {
        T v{};
        TakeInto(in, v);
        return v;
    }
    // Into a default record, each field read in its place. The string
    // fields through a copy of the cursor, as a dictionary's entries are
    // read (there: why); every other field gets in, brought up to the copy.
    static void TakeInto(detail::NetIn& in, T& v) {
        detail::NetIn cur = in;
        std::apply([&](const auto&... f) { (TakeFieldAt(cur, in, v.*(f.member)), ...); }, T::NetFields());
        in.p = cur.p;
    }

private:
    template <class F>
    using MemberOf = typename std::remove_cvref_t<F>::member_type;
    template <class M>
    [[gnu::always_inline]] static void TakeFieldAt(detail::NetIn& cur, detail::NetIn& in, M& field) {
        if constexpr (std::is_same_v<M, NetString>) {
            TakeString(cur, in, field);
        } else {
            in.p = cur.p;
            TakeField(in, field);
            cur.p = in.p;
        }
    }
    template <class M>
    static void TakeField(detail::NetIn& in, M& field) {
        if constexpr (std::is_same_v<M, NetString>) {
            TakeString(in, in, field);
        } else if constexpr (NetRecordType<M>) {
            NetBody<M>::TakeInto(in, field);
        } else if constexpr (requires(detail::NetIn& i, M& m) { NetBody<M>::TakeInto(i, m); }) {
            NetBody<M>::TakeInto(in, field);
        } else {
            field = NetBody<M>::Take(in);
        }
    }
    [[gnu::always_inline]] static void TakeString(detail::NetIn& in, detail::NetIn& calls, NetString& field) {
        {
            const detail::NetStringBytes b = detail::TakeStringBytes(in, calls, NetSerializers::kMaxStringCount);
            if (b.null)
                field.reset();
            else if (field)
                detail::AssignText(*field, b);
            else if (detail::AllAscii(b.data, b.size)) [[likely]]
                field.emplace(reinterpret_cast<const char*>(b.data), b.size);
            else
                field.emplace(detail::TextOfOther(b.data, b.size));
        }
    }
};

}  // namespace Zorvik
