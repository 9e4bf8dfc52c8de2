/*
 * Plain value records, each pairing its data members with a type name and a compile-time list of
 * wire field names. NetFields ties each name to a pointer to member, so generic code can walk a
 * record without knowing its type beforehand. The names are string literals: renaming a C++ member
 * leaves its wire name alone, and a new member takes part only once it is added to that tuple.
 * Session and client ids are raw pointers that start as null and that no record frees.
 */
#pragma once
// Typed-value records of a client's presence stream and control channel.
// NetClient aliases them (NetClient::LiveClientUpdateV2 and so on).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik::Wire::NetClient {

// Each client's control channel: its reliable-channel server and its
// messaging endpoint.
inline constexpr const char* kCommsName = "ClientComms";
inline constexpr const char* kEndpointName = "ClientCommsEP";
// Text rather than a number: read as a float, 2.10 would equal 2.1 and the two could not be told
// apart.
inline constexpr const char* kControlCompatibility = "2.10";

// The presence record.
struct LiveClientUpdateV2 {
    static constexpr std::string_view kNetTypeName = "NetClient.LiveClientUpdateV2";
    bool isRecording = false;
    bool isWaitingToJoin = false;
    NetDictionary m_payload;  // values are full typed values
    NetString myAccountID;
    // Separate from sessionBeingJoined, so one record can hold a current session and a different
    // one being joined at the same time.
    SessionGUID* myCurrentSession = nullptr;
    ClientGUID* myCurrentSessionsHost = nullptr;
    NetString myDisplayName;
    NetString myProductVersion;
    SessionGUID* sessionBeingJoined = nullptr;
    static constexpr auto NetFields() {
        using R = LiveClientUpdateV2;
        return std::tuple{NetField{"isRecording", &R::isRecording},
                          NetField{"isWaitingToJoin", &R::isWaitingToJoin},
                          NetField{"m_payload", &R::m_payload},
                          NetField{"myAccountID", &R::myAccountID},
                          NetField{"myCurrentSession", &R::myCurrentSession},
                          NetField{"myCurrentSessionsHost", &R::myCurrentSessionsHost},
                          NetField{"myDisplayName", &R::myDisplayName},
                          NetField{"myProductVersion", &R::myProductVersion},
                          NetField{"sessionBeingJoined", &R::sessionBeingJoined}};
    }
};

struct InviteMsg {
    static constexpr std::string_view kNetTypeName = "NetClient.InviteMsg";
    NetString m_accountID;
    NetString m_inviterName;
    SessionGUID* m_sessionID = nullptr;
    // An entry is a NetString, which can hold no text at all, so test it before dereferencing.
    std::vector<NetString> m_sessionMemberAccountIDs;
    static constexpr auto NetFields() {
        using R = InviteMsg;
        return std::tuple{NetField{"m_accountID", &R::m_accountID}, NetField{"m_inviterName", &R::m_inviterName},
                          NetField{"m_sessionID", &R::m_sessionID},
                          NetField{"m_sessionMemberAccountIDs", &R::m_sessionMemberAccountIDs}};
    }
};

struct CancelInviteMsg {
    static constexpr std::string_view kNetTypeName = "NetClient.CancelInviteMsg";
    // The session is the only key: the record names no inviter, so it cannot tell two invites to
    // one session apart.
    SessionGUID* m_sessionID = nullptr;
    static constexpr auto NetFields() { return std::tuple{NetField{"m_sessionID", &CancelInviteMsg::m_sessionID}}; }
};

// Two separate lists with no shared length: a record can hold three ids and one flag, so code that
// pairs them by position has to compare the sizes first.
struct BlockingQueryMsg {
    static constexpr std::string_view kNetTypeName = "NetClient.BlockingQueryMsg";
    std::vector<NetString> m_accountIDs;
    std::vector<bool> m_blockFlags;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"m_accountIDs", &BlockingQueryMsg::m_accountIDs},
                          NetField{"m_blockFlags", &BlockingQueryMsg::m_blockFlags}};
    }
};

struct MessageMsg {
    static constexpr std::string_view kNetTypeName = "NetClient.MessageMsg";
    NetString m_accountID;
    NetString m_messageText;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"m_accountID", &MessageMsg::m_accountID},
                          NetField{"m_messageText", &MessageMsg::m_messageText}};
    }
};

struct KeyShareMsg {
    static constexpr std::string_view kNetTypeName = "NetClient.KeyShareMsg";
    NetString accountID;
    ClientGUID* clientID = nullptr;
    std::vector<std::uint8_t> keyShareBlob;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"accountID", &KeyShareMsg::accountID}, NetField{"clientID", &KeyShareMsg::clientID},
                          NetField{"keyShareBlob", &KeyShareMsg::keyShareBlob}};
    }
};

}  // namespace Zorvik::Wire::NetClient
