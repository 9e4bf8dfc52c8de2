/*
 * Declares plain structs that describe their own wire form: kNetTypeName is the type's name on the
 * wire, and NetFields pairs each field's wire name with a member pointer. Code that walks the
 * tuple can then read or write a record without knowing its type. Some records nest others, as
 * Membership holds MemberInfo, while NetValue lists carry values of mixed types. Ids are plain
 * pointers that the records do not own.
 */
#pragma once
// Typed-value records of the transport: the reliable channel, the ordered
// group stream, the key exchange and conversations. Each lists its fields in
// wire order (names sorted ignoring case). The classes that send them alias
// them, e.g. NetMultiMessageStream::MemberInfo = Wire::NetMultiMessageStream::MemberInfo.

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik {

namespace Wire::NetReliable {

// Closes a reliable channel; the typed value is its type id alone.
struct CloseMessage {
    // The wire name is a separate string without the Wire namespace, so renaming or moving the
    // struct does not change it. Changing the string does, and both ends must agree on it.
    static constexpr std::string_view kNetTypeName = "NetReliable.CloseMessage";
    static constexpr auto NetFields() { return std::tuple<>{}; }
};

}  // namespace Wire::NetReliable

namespace Wire::NetMultiMessageStream {

// The numbers are written out and the width is fixed, so adding or reordering enumerators must not
// change the existing values.
enum class LeaveReason : std::int32_t { Leave = 0, Kick = 1, Error = 2 };
// The argument only selects the overload and its value is ignored. Standing in the enum's own
// namespace, the function can be found by argument-dependent lookup.
constexpr std::string_view NetEnumTypeName(LeaveReason) { return "NetMultiMessageStream.LeaveReason"; }

enum class SenderType : std::int32_t { NormalSend = 0, RequireUnblocking = 1, ProvidingUnblocking = 2 };
constexpr std::string_view NetEnumTypeName(SenderType) { return "NetMultiMessageStream.SenderType"; }

struct JoinRequest {
    static constexpr std::string_view kNetTypeName = "NetMultiMessageStream.JoinRequest";
    ClientGUID* m_memberGUID = nullptr;
    // The name is given as text beside the member pointer, so renaming the member alone leaves the
    // wire name as it was.
    static constexpr auto NetFields() { return std::tuple{NetField{"m_memberGUID", &JoinRequest::m_memberGUID}}; }
};

struct MemberInfo {
    static constexpr std::string_view kNetTypeName = "NetMultiMessageStream.MemberInfo";
    ClientGUID* guid = nullptr;
    std::int32_t index = 0;
    std::int32_t joinFrame = 0;
    // The order of this tuple counts, not that of the declarations above. A new field goes in at
    // its sorted place: one named frame would stand before guid.
    static constexpr auto NetFields() {
        return std::tuple{NetField{"guid", &MemberInfo::guid}, NetField{"index", &MemberInfo::index},
                          NetField{"joinFrame", &MemberInfo::joinFrame}};
    }
};

struct Membership {
    static constexpr std::string_view kNetTypeName = "NetMultiMessageStream.Membership";
    std::uint32_t blockedFramesHash = 0;
    // The vector needs a type name of its own, which is registered after this namespace closes.
    std::vector<MemberInfo> members;
    std::int32_t nextMemberIndex = 0;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"blockedFramesHash", &Membership::blockedFramesHash},
                          NetField{"members", &Membership::members},
                          NetField{"nextMemberIndex", &Membership::nextMemberIndex}};
    }
};

struct RemoveMember {
    static constexpr std::string_view kNetTypeName = "NetMultiMessageStream.RemoveMember";
    ClientGUID* memberGUID = nullptr;
    // A sender that does not set the reason sends Leave, which is 0.
    LeaveReason reason = LeaveReason::Leave;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"memberGUID", &RemoveMember::memberGUID}, NetField{"reason", &RemoveMember::reason}};
    }
};

struct FramePayload {
    static constexpr std::string_view kNetTypeName = "NetMultiMessageStream.FramePayload";
    std::uint32_t m_frameHash = 0;
    std::int32_t m_frameIndex = 0;
    std::vector<NetValue> m_payloads;  // each a full typed value
    std::int32_t m_senderIndex = 0;
    SenderType m_senderType = SenderType::NormalSend;
    static constexpr auto NetFields() {
        return std::tuple{
            NetField{"m_frameHash", &FramePayload::m_frameHash}, NetField{"m_frameIndex", &FramePayload::m_frameIndex},
            NetField{"m_payloads", &FramePayload::m_payloads}, NetField{"m_senderIndex", &FramePayload::m_senderIndex},
            NetField{"m_senderType", &FramePayload::m_senderType}};
    }
};

}  // namespace Wire::NetMultiMessageStream

// A std::vector has no kNetTypeName member, so its name is given from outside. The text repeats
// the wire name of MemberInfo, and the two must change together.
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<NetMultiMessageStream.MemberInfo>",
                     std::vector<Wire::NetMultiMessageStream::MemberInfo>);

namespace Wire::KeyExchange {

// A peer named by client id and account id (a value record).
struct AuthID {
    static constexpr std::string_view kNetTypeName = "Zorvik.KeyExchange.AuthID";
    NetString accountID;
    ClientGUID* clientID = nullptr;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"accountID", &AuthID::accountID}, NetField{"clientID", &AuthID::clientID}};
    }
};

struct KeyShareMsg {
    // The names in this namespace begin with Zorvik, unlike those of the reliable channel and the
    // group stream; the prefix is part of the name and must stay.
    static constexpr std::string_view kNetTypeName = "Zorvik.KeyExchange.KeyShareMsg";
    ClientGUID* dstClientID = nullptr;
    ClientGUID* srcClientID = nullptr;
    // The type sets no length, so a reader has to check the size itself.
    std::vector<std::uint8_t> transmissionKey;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"dstClientID", &KeyShareMsg::dstClientID},
                          NetField{"srcClientID", &KeyShareMsg::srcClientID},
                          NetField{"transmissionKey", &KeyShareMsg::transmissionKey}};
    }
};

}  // namespace Wire::KeyExchange

namespace Wire::Endpoint {

// One step of a conversation.
struct ConvMsg {
    static constexpr std::string_view kNetTypeName = "Zorvik.Net.Messaging.Endpoint.ConvMsg";
    std::vector<NetValue> args;  // each a full typed value
    std::int32_t conversationID = 0;
    std::vector<NetString> log;
    StreamGUID* replyTo = nullptr;
    std::int32_t stepIndex = 0;
    // Here too the names are in sorted order: args, conversationID, log, replyTo, stepIndex.
    static constexpr auto NetFields() {
        return std::tuple{NetField{"args", &ConvMsg::args}, NetField{"conversationID", &ConvMsg::conversationID},
                          NetField{"log", &ConvMsg::log}, NetField{"replyTo", &ConvMsg::replyTo},
                          NetField{"stepIndex", &ConvMsg::stepIndex}};
    }
};

}  // namespace Wire::Endpoint

}  // namespace Zorvik
