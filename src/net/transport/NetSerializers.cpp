#include "net/transport/NetSerializers.h"

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "foundation/GuidGeneration.h"
#include "foundation/StringHashExtensions.h"
#include "net/transport/AvatarRecords.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/ContentRecords.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RecordingRecords.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/TransportMessages.h"
#include "net/transport/VectorRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

// Length of the well-formed UTF-8 sequence at b[i] (1 to 4), or 0 when the
// bytes there are not one; ASCII is handled by the caller.
std::size_t WellFormedAt(std::span<const std::uint8_t> b, std::size_t i, std::size_t* maximalSubpart) {
    const std::size_t n = b.size();
    const std::uint8_t c = b[i];
    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *maximalSubpart = 1;
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        const std::uint8_t lower = k == 0 ? lo : 0x80;
        const std::uint8_t upper = k == 0 ? hi : 0xBF;
        if (j >= n || b[j] < lower || b[j] > upper) {
            *maximalSubpart = j - i;
            return 0;
        }
    }
    return need + 1;
}

// Where the well-formed run that starts at i ends: ASCII eight bytes at a
// time, other sequences one by one.
std::size_t WellFormedRunEnd(std::span<const std::uint8_t> b, std::size_t i) {
    const std::size_t n = b.size();
    const std::uint8_t* p = b.data();
    std::size_t unused = 0;
    while (i < n) {
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        while (i < n && p[i] < 0x80) ++i;
        if (i == n) break;
        const std::size_t len = WellFormedAt(b, i, &unused);
        if (len == 0) break;
        i += len;
    }
    return i;
}

// Appends the UTF-8 text of bytes, each maximal invalid subpart replaced by
// U+FFFD (the replacement a standard decoder makes). Well-formed runs, the
// whole string in the common case, go in one piece.
void AppendUtf8Sanitised(std::string& out, std::span<const std::uint8_t> b) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    const std::size_t n = b.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = WellFormedRunEnd(b, i);
        out.append(reinterpret_cast<const char*>(b.data() + i), end - i);
        i = end;
        if (i == n) break;
        std::size_t subpart = 1;
        WellFormedAt(b, i, &subpart);
        out.append(kReplacement, 3);
        i += subpart;
    }
}

template <class T>
void WriteErased(BinaryWriter& w, const void* value) {
    NetSerializers::NetSerializeWrite(w, *static_cast<const T*>(value));
}

template <class T>
std::uint8_t* PutErased(std::uint8_t* p, std::uint8_t* end, const void* value) {
    return NetBody<T>::Put(p, end, *static_cast<const T*>(value));
}

// ---- Boxes kept for the next read ------------------------------------------
// A fresh read of a record or dictionary makes its box out of the one the
// last value of its type left on this thread once no value held it any
// more: the record with its strings' and dictionary's storage, and the
// box's count block. The record is then read over in place, as a held
// record is (TakeInto), so that a run of messages of one kind, each dropped
// once handled, costs no allocation. At most one record and one count block
// per type and thread are kept; they go when the thread ends.
//
// Nothing can see a kept record: it is kept only once the last value that
// held it is gone. (Its bytes are not poisoned for the address sanitiser
// meanwhile: the leak check would not look into them, and would report
// its strings' and dictionary's storage as leaked.)

// What a kept record must not carry into its next read: boxed values other
// than strings (a read replaces those anyway; dropping them now frees what
// they hold). Strings, keys and entries stay for the read to write over.
// Identifiers stay too, with the registry's generation and the runtime they
// were read in (KeptBox): a read compares the id it finds with the one held
// and keeps the held one when they are equal, which is only sound while
// that object is still the one its registry gives for the value. A read in
// another runtime, or after any id was forgotten or changed value, clears
// them first (ClearIds).
template <bool Ids>
void ClearForReuse(NetValue& v) noexcept {
    if constexpr (!Ids) {
        const DynamicTypeInfo* info = v.Info();
        if (info && !info->heldInline && info->kind != NetCommonKind::String) v = NetValue();
    }
}
template <bool Ids, class M>
void ClearForReuse(M& field) noexcept {
    if constexpr (std::is_pointer_v<M>) {
        if constexpr (Ids && std::derived_from<std::remove_pointer_t<M>, GUID>) field = nullptr;
    } else if constexpr (NetRecordType<M>) {
        std::apply([&](const auto&... f) { (ClearForReuse<Ids>(field.*(f.member)), ...); }, M::NetFields());
    } else if constexpr (requires { typename M::Filler; }) {
        for (auto& entry : field) ClearForReuse<Ids>(entry.second);
    }
    // Anything else a read writes whole.
}
template <class M>
void ClearBoxes(M& record) noexcept {
    ClearForReuse<false>(record);
}
template <class M>
void ClearIds(M& record) noexcept {
    ClearForReuse<true>(record);
}

// Whether a record kept with ids may keep them: some record types hold none.
template <class M>
constexpr bool HoldsIds() {
    if constexpr (std::is_pointer_v<M>) {
        return std::derived_from<std::remove_pointer_t<M>, GUID>;
    } else if constexpr (NetRecordType<M>) {
        return std::apply([](const auto&... f) {
            return (HoldsIds<std::remove_cvref_t<decltype(std::declval<M&>().*(f.member))>>() || ... || false);
        }, M::NetFields());
    } else {
        return false;
    }
}

// The kept boxes of one type and thread hang off a node on the heap, and
// every thread's nodes are linked into one list held in ordinary static
// storage. A leak checker scans static storage and the heap but not always
// a thread's local storage (a shared library's is allocated apart), so what
// is kept must be reachable from the list, not only from the thread.
struct KeptBox {
    void* record = nullptr;
    void* block = nullptr;
    // Where the kept record's ids were looked up (IdStamp).
    std::uint64_t idGeneration = 0;
    const Engine::Runtime* idRuntime = nullptr;
    KeptBox* prev = nullptr;
    KeptBox* next = nullptr;
};
constinit std::mutex g_keptMutex;
constinit KeptBox* g_kept = nullptr;  // every thread's nodes

struct KeptSlot {
    KeptBox* box = nullptr;  // this thread's node, once something was kept
    bool gone = false;       // the thread is ending: nothing more is kept
};
template <class T>
constinit thread_local KeptSlot t_kept{};

template <class T>
struct KeptCleanUp {
    ~KeptCleanUp() {
        KeptSlot& slot = t_kept<T>;
        slot.gone = true;
        KeptBox* k = std::exchange(slot.box, nullptr);
        if (!k) return;
        {
            const std::lock_guard lock(g_keptMutex);
            if (k->prev)
                k->prev->next = k->next;
            else
                g_kept = k->next;
            if (k->next) k->next->prev = k->prev;
        }
        delete static_cast<T*>(k->record);
        ::operator delete(k->block);
        delete k;
    }
};

// This thread's node for T, made and linked on first use; null once the
// thread is ending (or when no node can be made: then nothing is kept).
template <class T>
KeptBox* KeptNode() noexcept {
    KeptSlot& slot = t_kept<T>;
    if (slot.box || slot.gone) return slot.box;
    auto* k = new (std::nothrow) KeptBox;
    if (!k) return nullptr;
    {
        const std::lock_guard lock(g_keptMutex);
        k->next = g_kept;
        if (g_kept) g_kept->prev = k;
        g_kept = k;
    }
    slot.box = k;
    static thread_local KeptCleanUp<T> cleanUp;
    (void)cleanUp;
    return k;
}

// The count blocks of T's boxes: one kept per thread (a box of T only ever
// asks for blocks of one type, one at a time).
template <class U, class T>
struct KeptBlockAllocator {
    using value_type = U;
    template <class V>
    struct rebind {
        using other = KeptBlockAllocator<V, T>;
    };
    KeptBlockAllocator() = default;
    template <class V>
    KeptBlockAllocator(const KeptBlockAllocator<V, T>&) noexcept {}
    U* allocate(std::size_t n) {
        KeptBox* k = t_kept<T>.box;
        if (n == 1 && k && k->block) return static_cast<U*>(std::exchange(k->block, nullptr));
        return std::allocator<U>().allocate(n);
    }
    void deallocate(U* p, std::size_t n) noexcept {
        if (n == 1) {
            KeptBox* k = KeptNode<T>();
            if (k && !k->block) {
                k->block = p;
                return;
            }
        }
        std::allocator<U>().deallocate(p, n);
    }
    template <class V>
    bool operator==(const KeptBlockAllocator<V, T>&) const noexcept {
        return true;
    }
};

// Where a record's ids were looked up: the registries' generation and the
// current runtime taken before its read began. Every id the read leaves in
// it was alive then or was found during the read, so while the generation
// is unchanged (no id object has been destroyed or changed value since)
// and the same runtime is current, they are still its registry's.
struct IdStamp {
    std::uint64_t generation = 0;
    const Engine::Runtime* runtime = nullptr;
    static IdStamp Now() noexcept { return {GuidGeneration(), Engine::Runtime::Current()}; }
    bool operator==(const IdStamp&) const noexcept = default;
};

template <class T>
struct KeepRecord {
    // Taken when the box was handed out for its read, not when it is let go:
    // a value may be held while its runtime ends and another begins.
    IdStamp ids;
    void operator()(T* record) const noexcept {
        // First: what it drops may be a kept box's last value too.
        ClearBoxes(*record);
        KeptBox* k = KeptNode<T>();
        if (!k || k->record) {
            delete record;
            return;
        }
        k->record = record;
        if constexpr (HoldsIds<T>()) {
            k->idGeneration = ids.generation;
            k->idRuntime = ids.runtime;
        }
    }
};

// A box for a fresh read of T: the kept one (read over in place) or a new one.
template <class T>
std::shared_ptr<T> ReadBox() {
    KeptBox* k = t_kept<T>.box;
    T* record = k ? static_cast<T*>(std::exchange(k->record, nullptr)) : nullptr;
    IdStamp now;
    if constexpr (HoldsIds<T>()) now = IdStamp::Now();
    if (!record) {
        record = new T{};
    } else if constexpr (HoldsIds<T>()) {
        if (!(IdStamp{k->idGeneration, k->idRuntime} == now)) ClearIds(*record);
    }
    return std::shared_ptr<T>(record, KeepRecord<T>{now}, KeptBlockAllocator<T, T>{});
}

template <class T>
NetValue TakeErased(detail::NetIn& in) {
    if constexpr ((NetRecordType<T> || requires(detail::NetIn& i, T& v) { NetBody<T>::TakeInto(i, v); }) && !NetHeldInline<T>) {
        // Read straight into its box: the value is never moved.
        std::shared_ptr<T> box = ReadBox<T>();
        NetBody<T>::TakeInto(in, *box);
        return NetValue::FromBox<T>(std::move(box));
    } else {
        return NetValue(NetBody<T>::Take(in));
    }
}

// A typed string with count 0 is a null value, not an error. The string is
// made in its box.
template <>
NetValue TakeErased<std::string>(detail::NetIn& in) {
    const detail::NetStringBytes b = detail::TakeStringBytes(in, NetSerializers::kMaxStringCount);
    if (b.null) return NetValue();
    if (detail::AllAscii(b.data, b.size)) [[likely]]
        return NetValue::FromBox<std::string>(
            std::make_shared<std::string>(reinterpret_cast<const char*>(b.data), b.size));
    return NetValue::FromBox<std::string>(std::make_shared<std::string>(detail::TextOfOther(b.data, b.size)));
}

// The object entry: its body is a further typed value. Writing one would
// write the same value again without end.
constexpr const char* kBareObject = "NetSerialize: a bare object value cannot be written";

template <>
void WriteErased<NetValue>(BinaryWriter&, const void*) {
    throw NetSerializeError(kBareObject);
}

template <>
std::uint8_t* PutErased<NetValue>(std::uint8_t* p, std::uint8_t*, const void*) {
    throw detail::NetWriteFailure(kBareObject, p);
}

template <>
NetValue TakeErased<NetValue>(detail::NetIn& in) {
    return NetSerializers::TakeTyped(in);
}

template <class T>
DynamicTypeInfo MakeEntry() {
    constexpr std::string_view name = NetTypeTraits<T>::kName;
    static_assert(!name.empty(), "every entry has a type-id string");
    NetCommonKind kind = NetCommonKind::Other;
    if constexpr (std::is_same_v<T, bool>) kind = NetCommonKind::Bool;
    if constexpr (std::is_same_v<T, std::int32_t>) kind = NetCommonKind::Int32;
    if constexpr (std::is_same_v<T, std::string>) kind = NetCommonKind::String;
    return DynamicTypeInfo{typeid(T), StringHashExtensions::GetMurmurHash(name),
                           &WriteErased<T>, &TakeErased<T>,
                           name, NetHeldInline<T>,
                           &PutErased<T>, kind};
}

template <class... T>
std::vector<DynamicTypeInfo> MakeEntries() {
    return {MakeEntry<T>()...};
}

// The home slot of a type id in a table of n (a power of two) slots. The ids
// are hashes already; the multiply spreads their top bits.
std::size_t IdSlot(std::uint32_t typeID, std::size_t n) {
    return static_cast<std::size_t>((typeID * 0x9E3779B1u) >> 16) & (n - 1);
}

}  // namespace

// GetNetTypeInfo without the call.
inline const DynamicTypeInfo* NetSerializers::EntryOfID(std::uint32_t typeID) noexcept {
    static const std::vector<DynamicInfo::IdSlot>& slots = s_dynamicTypeInfo().m_idSlots;
    for (std::size_t i = IdSlot(typeID, slots.size());; i = (i + 1) & (slots.size() - 1)) {
        const DynamicInfo::IdSlot& slot = slots[i];
        if (!slot.entry || slot.typeID == typeID) return slot.entry;
    }
}

namespace {

}  // namespace

NetSerializers::DynamicInfo NetSerializers::BuildTypeDictionaries() {
    namespace MMS = Wire::NetMultiMessageStream;
    namespace NC = Wire::NetClient;
    namespace NS = Wire::NetSession;
    DynamicInfo info;
    info.m_entries = MakeEntries<
        // Base entries.
        std::string, NetValue, std::uint8_t, std::int32_t, std::uint32_t, std::uint64_t, std::int64_t, float, bool,
        DateTime, std::vector<NetValue>, std::vector<NetString>, std::vector<bool>, std::vector<std::uint8_t>,
        std::vector<std::uint32_t>, std::vector<MMS::MemberInfo>, std::vector<Wire::NetObjects::NetObjectInfo>,
        std::vector<NS::MemberInfo>, NetDictionary, NetIndexDictionary, ClientGUID*,
        SessionGUID*, StreamGUID*,
        // Transport.
        Wire::NetReliable::CloseMessage, MMS::JoinRequest, MMS::MemberInfo, MMS::Membership, MMS::RemoveMember,
        MMS::FramePayload, Wire::KeyExchange::AuthID, Wire::KeyExchange::KeyShareMsg, Wire::Endpoint::ConvMsg,
        // Presence and control channel.
        NC::LiveClientUpdateV2, NC::InviteMsg, NC::CancelInviteMsg, NC::BlockingQueryMsg, NC::MessageMsg,
        NC::KeyShareMsg,
        // Sessions.
        NS::Info, SessionPayload, NS::MemberInfo, NS::SpectateMemberInfo, NS::JoinRequestMsg, NS::SpectateRequestMsg,
        NS::CancelJoinMsg, NS::JoinResponseMsg, NS::SpectateResponseMsg, NS::InviteResponseMsg, NS::SpectatePingInfo,
        NS::SpectatePingHostInfo, NS::ProfileChangedMsg, NS::ChangeHostMsg, NS::SessionIDChangeMsg, MMS::LeaveReason,
        MMS::SenderType, NS::JoinResponse, NS::SpectateResponse, NS::InviteResponse,
        // Other subsystems.
        Wire::NetObjects::NetObjectInfo, Wire::NetObjects::RPCInfo, Wire::NetAutoObject::FieldUpdates,
        Wire::AvatarCustomisation::Avatar2Data, Wire::NetBehaviourAvatarCustomisation::RecordedAvatar,
        Wire::RelayRecord::ReplayHeader, Wire::ContentDescriptionDialog::ImageData, PrefetchingExperience,
        PrefetchingProgress, PrefetchingStatus, NetSerialize::MyTestClass, ForceKnownRootLevelGenerics,
        // Vector kinds.
        SVector3, SQuaternion, SVector4, Engine::Vector3, Engine::Quaternion, Engine::Vector4,
        // Enumerations.
        Wire::PersonalShield::Preference, ImageType>();

    for (const DynamicTypeInfo& e : info.m_entries) {
        if (!info.m_fromType.emplace(e.type, &e).second)
            throw std::logic_error("NetSerializers: type registered twice: " + std::string(e.name));
        if (!info.m_fromID.emplace(e.typeID, &e).second)
            throw std::logic_error("NetSerializers: type id registered twice: " + std::string(e.name));
    }
    // At most a quarter full, so probes are short.
    std::size_t slots = 16;
    while (slots < info.m_entries.size() * 4) slots *= 2;
    info.m_idSlots.assign(slots, {});
    for (const DynamicTypeInfo& e : info.m_entries) {
        std::size_t i = IdSlot(e.typeID, slots);
        while (info.m_idSlots[i].entry) i = (i + 1) & (slots - 1);
        info.m_idSlots[i] = {e.typeID, &e};
    }
    return info;
}

const NetSerializers::DynamicInfo& NetSerializers::s_dynamicTypeInfo() {
    // Immutable once built; the maps point into m_entries, which never moves again.
    static const DynamicInfo info = BuildTypeDictionaries();
    return info;
}

const DynamicTypeInfo* NetSerializers::GetNetTypeInfo(std::type_index type, std::string_view name) {
    const auto& table = s_dynamicTypeInfo().m_fromType;
    if (auto it = table.find(type); it != table.end()) return it->second;
    Engine::Debug::LogError("Attempting to use NetSerialize missing type " + std::string(name));
    return nullptr;
}

const DynamicTypeInfo* NetSerializers::GetNetTypeInfo(std::uint32_t typeID) noexcept {
    const auto& slots = s_dynamicTypeInfo().m_idSlots;
    for (std::size_t i = IdSlot(typeID, slots.size());; i = (i + 1) & (slots.size() - 1)) {
        const DynamicInfo::IdSlot& slot = slots[i];
        if (!slot.entry || slot.typeID == typeID) return slot.entry;
    }
}

const DynamicTypeInfo& NetTypeTable::Entry(std::type_index type, std::string_view name) {
    const DynamicTypeInfo* entry = NetSerializers::GetNetTypeInfo(type, name);
    if (!entry) throw NetSerializeError("Attempting to use NetSerialize missing type " + std::string(name));
    return *entry;
}

void NetSerializers::TooManyToWrite(std::size_t n) {
    throw NetSerializeError("NetSerialize: too many elements to write: " + std::to_string(n));
}

void detail::CountTooLarge(NetOut p, std::size_t n) {
    throw NetWriteFailure("NetSerialize: too many elements to write: " + std::to_string(n), p);
}

void NetSerializers::NetSerializeWrite(BinaryWriter& writer, const NetValue& value) {
    WriteWith(writer.BaseStream(),
              [&](detail::NetOut p, detail::NetOut end) { return PutTyped(p, end, value); });
}

NetValue NetSerializers::NetSerializeRead(BinaryReader& reader) {
    return ReadWith(reader, [](detail::NetIn& in) { return TakeTyped(in); });
}

NetValue NetSerializers::TakeTyped(detail::NetIn& in) {
    detail::NetDepthGuard depth(in);
    const DynamicTypeInfo* entry = EntryOfID(detail::TakeLittle<std::uint32_t>(in));
    if (!entry) return NetValue();
    switch (entry->kind) {
        case NetCommonKind::Bool:
            return TakeErased<bool>(in);
        case NetCommonKind::Int32:
            return TakeErased<std::int32_t>(in);
        case NetCommonKind::String:
            return TakeErased<std::string>(in);
        case NetCommonKind::Other:
            break;
    }
    return entry->deserializeFunc(in);
}

void NetSerializers::TakeTypedInto(detail::NetIn& in, NetValue& value) {
    detail::NetDepthGuard depth(in);
    const std::uint32_t typeID = detail::TakeLittle<std::uint32_t>(in);
    // A value read again mostly has the type it had.
    const DynamicTypeInfo* entry = value.Info();
    if (!entry || entry->typeID != typeID) entry = EntryOfID(typeID);
    if (!entry) {
        value = NetValue();
        return;
    }
    switch (entry->kind) {
        case NetCommonKind::Bool:
            value.SetHeldInline(entry, NetBody<bool>::Take(in));
            return;
        case NetCommonKind::Int32:
            value.SetHeldInline(entry, NetBody<std::int32_t>::Take(in));
            return;
        case NetCommonKind::String: {
            const detail::NetStringBytes b = detail::TakeStringBytes(in, kMaxStringCount);
            if (b.null) {
                value = NetValue();
            } else if (std::string* text = value.SoleBox<std::string>()) {
                detail::AssignText(*text, b);
            } else {
                value = NetValue::FromBox<std::string>(std::make_shared<std::string>(detail::TextOf(b)));
            }
            return;
        }
        case NetCommonKind::Other:
            break;
    }
    value = entry->deserializeFunc(in);
}

void detail::NestedTooDeep() {
    throw NetSerializeError("Typed values nested too deeply : more than " +
                            std::to_string(NetSerializers::kMaxTypedValueDepth) + " levels");
}

bool detail::AssignTextOfOther(std::string& s, const std::uint8_t* data, std::size_t n) {
    const std::span<const std::uint8_t> bytes(data, n);
    const std::size_t valid = WellFormedRunEnd(bytes, 0);
    if (valid == n) {
        if (s.size() == n && std::memcmp(s.data(), data, n) == 0) return false;
        s.assign(reinterpret_cast<const char*>(data), n);
        return true;
    }
    std::string text(reinterpret_cast<const char*>(data), valid);
    if (valid != n) AppendUtf8Sanitised(text, bytes.subspan(valid));
    if (text == s) return false;
    s.assign(text);
    return true;
}

void detail::StringTooLong(std::uint32_t count) {
    throw NetSerializeError("String suspiciously long : " + std::to_string(count) + " bytes");
}

std::string detail::TextOfOther(const std::uint8_t* data, std::size_t n) {
    const std::span<const std::uint8_t> bytes(data, n);
    const std::size_t valid = WellFormedRunEnd(bytes, 0);
    std::string out(reinterpret_cast<const char*>(data), valid);
    // Only text with invalid sequences takes the slow way.
    if (valid != n) AppendUtf8Sanitised(out, bytes.subspan(valid));
    return out;
}

void NetBody<std::string>::NullString() {
    throw NetSerializeError("NetSerialize: null string where a value is required");
}

DateTime NetBody<DateTime>::Take(detail::NetIn& in) {
    const auto ticks = static_cast<std::int64_t>(detail::TakeLittle<std::uint64_t>(in));
    if (ticks < DateTime::kMinTicks || ticks > DateTime::kMaxTicks)
        throw NetSerializeError("Date-time ticks out of range : " + std::to_string(ticks));
    return DateTime(ticks, DateTimeKind::Unspecified);
}

}  // namespace Zorvik
