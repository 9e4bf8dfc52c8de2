#pragma once
// Sample values of every serialisable kind, each field set away from its
// default, so that a reader that drops or misplaces a field shows up when the
// value is written again. Also the list of all registered types.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "foundation/GUIDS.h"
#include "net/transport/AvatarRecords.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/ContentRecords.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RecordingRecords.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/TransportMessages.h"
#include "net/transport/VectorRecords.h"

namespace ZorvikTest {

template <class... T>
struct TypeList {};

namespace MMS = Zorvik::Wire::NetMultiMessageStream;
namespace NC = Zorvik::Wire::NetClient;
namespace NS = Zorvik::Wire::NetSession;

using AllNetTypes =
    TypeList<std::string, Zorvik::NetValue, std::uint8_t, std::int32_t, std::uint32_t, std::uint64_t, std::int64_t,
             float, bool, Zorvik::DateTime, std::vector<Zorvik::NetValue>, std::vector<Zorvik::NetString>,
             std::vector<bool>, std::vector<std::uint8_t>, std::vector<std::uint32_t>, std::vector<MMS::MemberInfo>,
             std::vector<Zorvik::Wire::NetObjects::NetObjectInfo>, std::vector<NS::MemberInfo>,
             Zorvik::NetDictionary, Zorvik::NetIndexDictionary, Zorvik::ClientGUID*,
             Zorvik::SessionGUID*, Zorvik::StreamGUID*, Zorvik::Wire::NetReliable::CloseMessage, MMS::JoinRequest,
             MMS::MemberInfo, MMS::Membership, MMS::RemoveMember, MMS::FramePayload, Zorvik::Wire::KeyExchange::AuthID,
             Zorvik::Wire::KeyExchange::KeyShareMsg, Zorvik::Wire::Endpoint::ConvMsg, NC::LiveClientUpdateV2,
             NC::InviteMsg, NC::CancelInviteMsg, NC::BlockingQueryMsg, NC::MessageMsg, NC::KeyShareMsg, NS::Info,
             Zorvik::SessionPayload, NS::MemberInfo, NS::SpectateMemberInfo, NS::JoinRequestMsg, NS::SpectateRequestMsg,
             NS::CancelJoinMsg, NS::JoinResponseMsg, NS::SpectateResponseMsg, NS::InviteResponseMsg,
             NS::SpectatePingInfo, NS::SpectatePingHostInfo, NS::ProfileChangedMsg, NS::ChangeHostMsg,
             NS::SessionIDChangeMsg, MMS::LeaveReason, MMS::SenderType, NS::JoinResponse, NS::SpectateResponse,
             NS::InviteResponse, Zorvik::Wire::NetObjects::NetObjectInfo, Zorvik::Wire::NetObjects::RPCInfo,
             Zorvik::Wire::NetAutoObject::FieldUpdates, Zorvik::Wire::AvatarCustomisation::Avatar2Data,
             Zorvik::Wire::NetBehaviourAvatarCustomisation::RecordedAvatar, Zorvik::Wire::RelayRecord::ReplayHeader,
             Zorvik::Wire::ContentDescriptionDialog::ImageData, Zorvik::PrefetchingExperience,
             Zorvik::PrefetchingProgress, Zorvik::PrefetchingStatus, Zorvik::NetSerialize::MyTestClass,
             Zorvik::NetSerializers::ForceKnownRootLevelGenerics, Zorvik::SVector3, Zorvik::SQuaternion,
             Zorvik::SVector4, Engine::Vector3, Engine::Quaternion, Engine::Vector4,
             Zorvik::Wire::PersonalShield::Preference, Zorvik::ImageType>;

// Makes distinct non-default values; n counts the values made so far.
class SampleMaker {
public:
    template <class T>
    T Make() {
        const int n = ++m_n;
        using namespace Zorvik;
        if constexpr (std::is_same_v<T, bool>) {
            return true;
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            return static_cast<std::uint8_t>(0xA0 + n);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return -1000 - 77 * n;
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            return 0xDEAD0000u + static_cast<std::uint32_t>(n);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return -0x0102030405060708LL - n;
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            return 0xF102030405060708ULL + static_cast<std::uint64_t>(n);
        } else if constexpr (std::is_same_v<T, float>) {
            return 1.25f + static_cast<float>(n);
        } else if constexpr (std::is_same_v<T, NetString> || std::is_same_v<T, std::string>) {
            return std::string("s\xC3\xA9") + std::to_string(n);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return DateTime(638400000000000000 + n, DateTimeKind::Unspecified);
        } else if constexpr (std::is_pointer_v<T>) {
            using K = std::remove_pointer_t<T>;
            return GUIDS<K>::Get(0x0102030405060708ULL * static_cast<std::uint64_t>(n),
                                 0x1112131415161718ULL + static_cast<std::uint64_t>(n));
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(1 + n % 2);
        } else if constexpr (std::is_same_v<T, Engine::Vector3>) {
            return Engine::Vector3(static_cast<float>(n), 0.5f, -static_cast<float>(n));
        } else if constexpr (std::is_same_v<T, Engine::Quaternion> || std::is_same_v<T, Engine::Vector4>) {
            return T(static_cast<float>(n), 2.5f, -3.5f, 0.25f);
        } else if constexpr (std::is_same_v<T, NetValue>) {
            return NetValue(std::int32_t{n});
        } else if constexpr (IsVector<T>::value) {
            using E = typename T::value_type;
            T v;
            v.push_back(Make<E>());
            v.push_back(Make<E>());
            return v;
        } else if constexpr (IsMap<T>::value) {
            T m;
            for (int i = 0; i < 2; ++i) {
                auto key = Make<typename T::key_type>();
                m.emplace(std::move(key), Make<typename T::mapped_type>());
            }
            return m;
        } else {
            static_assert(NetRecordType<T>, "no sample for this kind");
            T v{};
            std::apply([&](const auto&... f) { ((v.*(f.member) = Make<MemberOf<decltype(f)>>()), ...); },
                       T::NetFields());
            return v;
        }
    }

private:
    template <class F>
    using MemberOf = typename std::remove_cvref_t<F>::member_type;
    template <class T>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {};
    template <class T>
    struct IsMap : std::false_type {};
    template <class K, class V>
    struct IsMap<Zorvik::NetSortedMap<K, V>> : std::true_type {};

    int m_n = 0;
};

}  // namespace ZorvikTest
