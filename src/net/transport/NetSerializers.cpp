#include "net/transport/NetSerializers.h"

#include <limits>
#include <stdexcept>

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

namespace Zorvik {

namespace {

// Appends the UTF-8 text of bytes, each maximal invalid subpart replaced by
// U+FFFD (the replacement a standard decoder makes).
void AppendUtf8Sanitised(std::string& out, std::span<const std::uint8_t> b) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    const std::size_t n = b.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = b[i];
        if (c < 0x80) {
            // Runs of ASCII, the common case, go in one piece.
            std::size_t end = i + 1;
            while (end < n && b[end] < 0x80) ++end;
            out.append(reinterpret_cast<const char*>(b.data() + i), end - i);
            i = end;
            continue;
        }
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
            out.append(kReplacement, 3);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (std::size_t k = 0; k < need; ++k, ++j) {
            const std::uint8_t lower = k == 0 ? lo : 0x80;
            const std::uint8_t upper = k == 0 ? hi : 0xBF;
            if (j >= n || b[j] < lower || b[j] > upper) {
                ok = false;
                break;
            }
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(b.data() + i), need + 1);
        } else {
            out.append(kReplacement, 3);
        }
        i = j;
    }
}

template <class T>
void WriteErased(BinaryWriter& w, const void* value) {
    NetBody<T>::Write(w, *static_cast<const T*>(value));
}

template <class T>
NetValue ReadErased(BinaryReader& r) {
    return NetValue(NetBody<T>::Read(r));
}

// A typed string with count 0 is a null value, not an error.
template <>
NetValue ReadErased<std::string>(BinaryReader& r) {
    NetString s = NetBody<NetString>::Read(r);
    if (!s) return NetValue();
    return NetValue(std::move(*s));
}

// The object entry: its body is a further typed value. Writing one would
// write the same value again without end.
template <>
void WriteErased<NetValue>(BinaryWriter&, const void*) {
    throw NetSerializeError("NetSerialize: a bare object value cannot be written");
}

template <>
NetValue ReadErased<NetValue>(BinaryReader& r) {
    return NetSerializers::NetSerializeRead(r);
}

template <class T>
DynamicTypeInfo MakeEntry() {
    constexpr std::string_view name = NetTypeTraits<T>::kName;
    static_assert(!name.empty(), "every entry has a type-id string");
    return DynamicTypeInfo{typeid(T), StringHashExtensions::GetMurmurHash(name), &WriteErased<T>, &ReadErased<T>, name};
}

template <class... T>
std::vector<DynamicTypeInfo> MakeEntries() {
    return {MakeEntry<T>()...};
}

// Typed-value nesting of one read.
class DepthGuard {
public:
    explicit DepthGuard(BinaryReader& r) : m_reader(r) {
        if (m_reader.m_depth >= NetSerializers::kMaxTypedValueDepth)
            throw NetSerializeError("Typed values nested too deeply : more than " +
                                    std::to_string(NetSerializers::kMaxTypedValueDepth) + " levels");
        ++m_reader.m_depth;
    }
    ~DepthGuard() { --m_reader.m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    BinaryReader& m_reader;
};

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
        std::vector<NS::MemberInfo>, std::map<std::string, NetValue>, std::map<std::uint32_t, NetValue>, ClientGUID*,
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
    const auto& table = s_dynamicTypeInfo().m_fromID;
    auto it = table.find(typeID);
    return it == table.end() ? nullptr : it->second;
}

const DynamicTypeInfo& NetTypeTable::Entry(std::type_index type, std::string_view name) {
    const DynamicTypeInfo* entry = NetSerializers::GetNetTypeInfo(type, name);
    if (!entry) throw NetSerializeError("Attempting to use NetSerialize missing type " + std::string(name));
    return *entry;
}

std::uint32_t NetSerializers::CountOf(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max() - 1)
        throw NetSerializeError("NetSerialize: too many elements to write: " + std::to_string(n));
    return static_cast<std::uint32_t>(n);
}

void NetSerializers::Write7BitEncoded(std::uint32_t value, BinaryWriter& writer) {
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

std::uint32_t NetSerializers::Read7BitEncoded(BinaryReader& reader) {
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

void NetSerializers::Write7BitEncodedInt(std::int32_t value, BinaryWriter& writer) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint32_t zigzag = (v << 1) ^ static_cast<std::uint32_t>(value >> 31);
    Write7BitEncoded(zigzag, writer);
}

std::int32_t NetSerializers::Read7BitEncodedInt(BinaryReader& reader) {
    const std::uint32_t u = Read7BitEncoded(reader);
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

void NetSerializers::NetSerializeWrite(BinaryWriter& writer, const NetValue& value) {
    const DynamicTypeInfo* entry = value.Info();
    if (!entry || !value.Raw()) throw NetSerializeError("NetSerialize: null value where a typed value is required");
    writer.WriteUInt32(entry->typeID);
    entry->serializeFunc(writer, value.Raw());
}

NetValue NetSerializers::NetSerializeRead(BinaryReader& reader) {
    DepthGuard depth(reader);
    const std::uint32_t typeID = reader.ReadUInt32();
    const DynamicTypeInfo* entry = GetNetTypeInfo(typeID);
    if (!entry) return NetValue();
    return entry->deserializeFunc(reader);
}

void NetBody<NetString>::Write(BinaryWriter& w, const NetString& v) {
    if (!v) {
        NetSerializers::Write7BitEncoded(0, w);
        return;
    }
    NetBody<std::string>::Write(w, *v);
}

NetString NetBody<NetString>::Read(BinaryReader& r) {
    const std::uint32_t count = NetSerializers::Read7BitEncoded(r);
    if (count == 0) return std::nullopt;
    if (count > NetSerializers::kMaxStringCount)
        throw NetSerializeError("String suspiciously long : " + std::to_string(count) + " bytes");
    const auto bytes = r.ReadUpTo(count - 1);
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8Sanitised(out, bytes);
    return out;
}

void NetBody<std::string>::Write(BinaryWriter& w, const std::string& v) {
    NetSerializers::Write7BitEncoded(NetSerializers::CountOf(v.size()) + 1, w);
    w.WriteBytes({reinterpret_cast<const std::uint8_t*>(v.data()), v.size()});
}

std::string NetBody<std::string>::Read(BinaryReader& r) {
    NetString s = NetBody<NetString>::Read(r);
    if (!s) throw NetSerializeError("NetSerialize: null string where a value is required");
    return std::move(*s);
}

DateTime NetBody<DateTime>::Read(BinaryReader& r) {
    const std::int64_t ticks = r.ReadInt64();
    if (ticks < DateTime::kMinTicks || ticks > DateTime::kMaxTicks)
        throw NetSerializeError("Date-time ticks out of range : " + std::to_string(ticks));
    return DateTime(ticks, DateTimeKind::Unspecified);
}

}  // namespace Zorvik
