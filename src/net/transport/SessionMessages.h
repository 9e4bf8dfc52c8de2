/*
 * Declares plain records that describe themselves at compile time. Each has a type name in
 * kNetTypeName and a static NetFields() that pairs a quoted field name with a pointer to the
 * member, so generic code can walk a record without code of its own for each message. A member
 * left out of that tuple stays invisible to such code. Info is the largest record and holds a
 * SessionPayload and a list of MemberInfo by value. The id pointers are raw: no record frees them,
 * and a copied record points at the same id objects.
 */
#pragma once
// Typed-value records of the shared sessions: the announced record, members,
// join, spectate and host messages. NetSession aliases them
// (NetSession::Info = Wire::NetSession::Info and so on). Defaults are those of
// a new record.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/DateTime.h"
#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik {

// Extra announced data of a session, carried inline in NetSession::Info.
struct SessionPayload {
    // No "NetSession." prefix here, unlike the records below, which sit in the Wire::NetSession
    // namespace.
    static constexpr std::string_view kNetTypeName = "SessionPayload";
    // Initialised explicitly from an empty string, where MemberInfo leaves its text to NetString's
    // default constructor. Check NetString before treating the two as the same.
    NetString experienceID = std::string();
    float experienceStartTime = 0;
    bool hostHasRandomMatchOn = false;
    std::int32_t NetAudioTrigger = 0;
    std::int32_t NetAudioTriggerValue = 0;
    NetString OrginialSessionID = std::string();
    float recordingStartTime = 0;
    std::int32_t sessionAgeMsec = 0;
    // The one flag here that starts true, so a payload nobody filled in reports voice as enabled.
    bool VoiceCommsEnabled = true;
    // Needs no instance: the entries are member pointers, to be applied to whichever record is at
    // hand. The quoted names repeat the members letter for letter and in the same order,
    // alphabetical without regard to case. Renaming a member does not change its string, so the
    // two have to be edited together.
    static constexpr auto NetFields() {
        using R = SessionPayload;
        // The tuple type is deduced from the entries, so a new field needs its member and one more
        // entry here, and no other declaration.
        return std::tuple{NetField{"experienceID", &R::experienceID},
                          NetField{"experienceStartTime", &R::experienceStartTime},
                          NetField{"hostHasRandomMatchOn", &R::hostHasRandomMatchOn},
                          NetField{"NetAudioTrigger", &R::NetAudioTrigger},
                          NetField{"NetAudioTriggerValue", &R::NetAudioTriggerValue},
                          NetField{"OrginialSessionID", &R::OrginialSessionID},
                          NetField{"recordingStartTime", &R::recordingStartTime},
                          NetField{"sessionAgeMsec", &R::sessionAgeMsec},
                          NetField{"VoiceCommsEnabled", &R::VoiceCommsEnabled}};
    }
};

namespace Wire::NetSession {

// The numbers are written out because they are the values themselves once the enum is treated as
// an integer; reordering the names is harmless, renumbering is not.
enum class JoinResponse : std::int32_t { Pending = 0, Accept = 1, Deny = 2, Full = 3, Timeout = 4, Cancelled = 5 };
// An enum cannot hold a kNetTypeName member, so its name comes from an overload. The parameter is
// unnamed because only its type matters: it selects the overload, which argument-dependent lookup
// finds in the enum's own namespace.
constexpr std::string_view NetEnumTypeName(JoinResponse) { return "NetSession.JoinResponse"; }

// Values 0 to 5 match JoinResponse, but the types are separate and do not convert to each other
// implicitly. A zero value is Pending, not none, which is 6.
enum class SpectateResponse : std::int32_t {
    Pending = 0,
    Accept = 1,
    Deny = 2,
    Full = 3,
    Timeout = 4,
    Cancelled = 5,
    none = 6
};
constexpr std::string_view NetEnumTypeName(SpectateResponse) { return "NetSession.SpectateResponse"; }

// Numbered differently from the other two answers, so values must not be carried across: 2 is
// Error here but Deny in JoinResponse, and 3 is Timeout here but Full there.
enum class InviteResponse : std::int32_t { Decline = 0, Accept = 1, Error = 2, Timeout = 3 };
constexpr std::string_view NetEnumTypeName(InviteResponse) { return "NetSession.InviteResponse"; }

// One entry of Info::m_members. The client id is null until set.
struct MemberInfo {
    static constexpr std::string_view kNetTypeName = "NetSession.MemberInfo";
    NetString m_accountID;
    ClientGUID* m_clientID = nullptr;
    // Starts at 0, the same as Info::m_hostClientIndex, so a record whose index was never assigned
    // compares equal to the default host index.
    std::int32_t m_clientIndex = 0;
    NetString m_clientProductVersion;
    NetString m_displayName;
    std::int32_t m_seatingIndex = 0;
    static constexpr auto NetFields() {
        using R = MemberInfo;
        return std::tuple{NetField{"m_accountID", &R::m_accountID},
                          NetField{"m_clientID", &R::m_clientID},
                          NetField{"m_clientIndex", &R::m_clientIndex},
                          NetField{"m_clientProductVersion", &R::m_clientProductVersion},
                          NetField{"m_displayName", &R::m_displayName},
                          NetField{"m_seatingIndex", &R::m_seatingIndex}};
    }
};

// The announced record of a session.
struct Info {
    static constexpr std::string_view kNetTypeName = "NetSession.Info";
    SessionPayload extra;
    std::int32_t m_hostClientIndex = 0;
    bool m_isAcceptingJoins = false;
    bool m_isRecording = false;
    DateTime m_lastAnnounce;
    // Held by value, so copying an Info copies the whole member list. Its type name is attached at
    // the end of the namespace.
    std::vector<MemberInfo> m_members;
    // Stored separately from m_members; nothing in the record ties it to the size of the list, so
    // code that changes one has to look after the other.
    std::int32_t m_nextAvailableClientIndex = 0;
    NetDictionary m_payload;  // values are full typed values
    SessionGUID* m_sessionID = nullptr;
    StreamGUID* m_sessionMemberCommsStream = nullptr;
    NetString m_sessionMinProductVersion = std::string();
    // A new record already has this placeholder text, so a test for an empty name does not find a
    // session that was never named.
    NetString m_sessionName = std::string("Not yet set!");
    static constexpr auto NetFields() {
        using R = Info;
        return std::tuple{NetField{"extra", &R::extra},
                          NetField{"m_hostClientIndex", &R::m_hostClientIndex},
                          NetField{"m_isAcceptingJoins", &R::m_isAcceptingJoins},
                          NetField{"m_isRecording", &R::m_isRecording},
                          NetField{"m_lastAnnounce", &R::m_lastAnnounce},
                          NetField{"m_members", &R::m_members},
                          NetField{"m_nextAvailableClientIndex", &R::m_nextAvailableClientIndex},
                          NetField{"m_payload", &R::m_payload},
                          NetField{"m_sessionID", &R::m_sessionID},
                          NetField{"m_sessionMemberCommsStream", &R::m_sessionMemberCommsStream},
                          NetField{"m_sessionMinProductVersion", &R::m_sessionMinProductVersion},
                          NetField{"m_sessionName", &R::m_sessionName}};
    }
};

// Close to MemberInfo but not interchangeable with it: there is no client index or seating index,
// and a ping time and m_time are carried instead.
struct SpectateMemberInfo {
    static constexpr std::string_view kNetTypeName = "NetSession.SpectateMemberInfo";
    NetString m_accountID;
    ClientGUID* m_clientID = nullptr;
    NetString m_clientProductVersion;
    NetString m_displayName;
    DateTime m_lastPing;
    std::int32_t m_time = 0;
    static constexpr auto NetFields() {
        using R = SpectateMemberInfo;
        return std::tuple{NetField{"m_accountID", &R::m_accountID},
                          NetField{"m_clientID", &R::m_clientID},
                          NetField{"m_clientProductVersion", &R::m_clientProductVersion},
                          NetField{"m_displayName", &R::m_displayName},
                          NetField{"m_lastPing", &R::m_lastPing},
                          NetField{"m_time", &R::m_time}};
    }
};

// Carries a spectate flag of its own besides the separate SpectateRequestMsg, so a handler of this
// message has to look at m_spectate before treating it as a plain join.
struct JoinRequestMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.JoinRequestMsg";
    NetString m_accountID;
    NetString m_clientProductVersion;
    NetString m_displayName;
    ClientGUID* m_joiningClientID = nullptr;
    // The default 0 cannot be told from a real heading of 0; no other field says whether a hint
    // was given.
    float m_seatCompassHeadingHint = 0;
    bool m_spectate = false;
    static constexpr auto NetFields() {
        using R = JoinRequestMsg;
        return std::tuple{NetField{"m_accountID", &R::m_accountID},
                          NetField{"m_clientProductVersion", &R::m_clientProductVersion},
                          NetField{"m_displayName", &R::m_displayName},
                          NetField{"m_joiningClientID", &R::m_joiningClientID},
                          NetField{"m_seatCompassHeadingHint", &R::m_seatCompassHeadingHint},
                          NetField{"m_spectate", &R::m_spectate}};
    }
};

// Has the same three text fields as JoinRequestMsg, but the client id goes by another name,
// m_spectatorClientID, so code that looks up fields by name cannot treat the two alike.
struct SpectateRequestMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.SpectateRequestMsg";
    NetString m_accountID;
    NetString m_clientProductVersion;
    NetString m_displayName;
    ClientGUID* m_spectatorClientID = nullptr;
    static constexpr auto NetFields() {
        using R = SpectateRequestMsg;
        return std::tuple{
            NetField{"m_accountID", &R::m_accountID}, NetField{"m_clientProductVersion", &R::m_clientProductVersion},
            NetField{"m_displayName", &R::m_displayName}, NetField{"m_spectatorClientID", &R::m_spectatorClientID}};
    }
};

// Repeats the account, display name and joining client id of JoinRequestMsg under the same names,
// which lets a cancel be matched with its request.
struct CancelJoinMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.CancelJoinMsg";
    NetString m_accountID;
    NetString m_displayName;
    ClientGUID* m_joiningClientID = nullptr;
    static constexpr auto NetFields() {
        using R = CancelJoinMsg;
        return std::tuple{NetField{"m_accountID", &R::m_accountID}, NetField{"m_displayName", &R::m_displayName},
                          NetField{"m_joiningClientID", &R::m_joiningClientID}};
    }
};

// An answer left unset says Pending, which is neither an acceptance nor a refusal.
struct JoinResponseMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.JoinResponseMsg";
    JoinResponse m_response = JoinResponse::Pending;
    // A single field is still wrapped in a tuple, so generic code handles this record like the
    // larger ones.
    static constexpr auto NetFields() { return std::tuple{NetField{"m_response", &JoinResponseMsg::m_response}}; }
};

// Starts as Pending, like JoinResponseMsg, and not as the extra value none.
struct SpectateResponseMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.SpectateResponseMsg";
    SpectateResponse m_response = SpectateResponse::Pending;
    static constexpr auto NetFields() { return std::tuple{NetField{"m_response", &SpectateResponseMsg::m_response}}; }
};

// The default answer is Decline, so a message that was not filled in never reads as an acceptance.
// Two of the members have no m_ prefix and their quoted names lack it too; adding it would change
// the field names.
struct InviteResponseMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.InviteResponseMsg";
    ClientGUID* clientID = nullptr;
    SessionGUID* m_sessionID = nullptr;
    InviteResponse response = InviteResponse::Decline;
    static constexpr auto NetFields() {
        using R = InviteResponseMsg;
        return std::tuple{NetField{"clientID", &R::clientID}, NetField{"m_sessionID", &R::m_sessionID},
                          NetField{"response", &R::response}};
    }
};

// Starts with permission not accepted and a rate cap of 0, so both must be set on purpose. It
// names the client but no session.
struct SpectatePingInfo {
    static constexpr std::string_view kNetTypeName = "NetSession.SpectatePingInfo";
    ClientGUID* m_clientID = nullptr;
    bool m_permissionAccepted = false;
    float m_rateCap = 0;
    DateTime m_recTime;
    static constexpr auto NetFields() {
        using R = SpectatePingInfo;
        return std::tuple{NetField{"m_clientID", &R::m_clientID},
                          NetField{"m_permissionAccepted", &R::m_permissionAccepted},
                          NetField{"m_rateCap", &R::m_rateCap}, NetField{"m_recTime", &R::m_recTime}};
    }
};

// The counterpart of SpectatePingInfo with a session id in place of the permission flag; the
// fields they share have the same names and types.
struct SpectatePingHostInfo {
    static constexpr std::string_view kNetTypeName = "NetSession.SpectatePingHostInfo";
    ClientGUID* m_clientID = nullptr;
    float m_rateCap = 0;
    DateTime m_recTime;
    SessionGUID* m_sessionID = nullptr;
    static constexpr auto NetFields() {
        using R = SpectatePingHostInfo;
        return std::tuple{NetField{"m_clientID", &R::m_clientID}, NetField{"m_rateCap", &R::m_rateCap},
                          NetField{"m_recTime", &R::m_recTime}, NetField{"m_sessionID", &R::m_sessionID}};
    }
};

// Brings the client id and the display name only, so the other details of a member cannot be
// refreshed from it.
struct ProfileChangedMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.ProfileChangedMsg";
    ClientGUID* m_clientID = nullptr;
    NetString m_displayName;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"m_clientID", &ProfileChangedMsg::m_clientID},
                          NetField{"m_displayName", &ProfileChangedMsg::m_displayName}};
    }
};

// The null default means no host has been named; it must be set before the message says anything.
struct ChangeHostMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.ChangeHostMsg";
    ClientGUID* newHost = nullptr;
    static constexpr auto NetFields() { return std::tuple{NetField{"newHost", &ChangeHostMsg::newHost}}; }
};

// Carries a seed text and no id pointer, so the changed session id itself is not in the message.
struct SessionIDChangeMsg {
    static constexpr std::string_view kNetTypeName = "NetSession.SessionIDChangeMsg";
    NetString seedString;
    static constexpr auto NetFields() { return std::tuple{NetField{"seedString", &SessionIDChangeMsg::seedString}}; }
};

}  // namespace Wire::NetSession

// A std::vector cannot be given a kNetTypeName member, so its name is attached from outside, in
// the .NET form of a generic list. The part in angle brackets repeats MemberInfo::kNetTypeName,
// and the two must change together.
ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<NetSession.MemberInfo>",
                     std::vector<Wire::NetSession::MemberInfo>);

}  // namespace Zorvik
