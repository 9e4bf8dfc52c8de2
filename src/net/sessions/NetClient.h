#pragma once
// This app as a network client: its client id, which names it on every relay
// stream; its presence record, published on "<client hex>_ClientUpdate" at
// each session heartbeat; and its control channel, the reliable-channel
// server "ClientComms" (invites, invite cancellations, blocking queries, key
// shares) with the messaging endpoint "ClientCommsEP". All state is
// class-wide, one per runtime. Main thread only.
//
// Who is asking: a NetReliableServer names a channel by the client end's
// channel id, not by its client id; the server notes the relay sender of the
// handshake that opened each channel, and that is the client behind it.
// Blocking queries and key shares are checked against it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Coroutine.h"
#include "platform/net/UdpEndpoint.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Endpoint;
class GUID;
class NetReliableServer;
class NetValue;

class NetClient {
public:
    using LiveClientUpdateV2 = Wire::NetClient::LiveClientUpdateV2;
    using InviteMsg = Wire::NetClient::InviteMsg;
    using CancelInviteMsg = Wire::NetClient::CancelInviteMsg;
    using BlockingQueryMsg = Wire::NetClient::BlockingQueryMsg;
    using MessageMsg = Wire::NetClient::MessageMsg;
    using KeyShareMsg = Wire::NetClient::KeyShareMsg;
    using InviteResponse = Wire::NetSession::InviteResponse;

    using InviteAnswer = std::function<void(InviteResponse)>;
    // inviter: the client at the other end of the channel the invite came on.
    using InviteHandler = Handler<void(const std::string& accountID, const std::string& name, SessionGUID* session,
                                       InviteAnswer answer, ClientGUID* inviter)>;
    using CancelInviteHandler = Handler<void(SessionGUID* session, ClientGUID* inviter)>;
    // The account ids the user has blocked, installed by the friends list;
    // none (or no answer): no answer.
    using BlockedAccountsSource = std::function<std::optional<std::vector<std::string>>()>;
    // A fact about one account, installed by the list that knows it (the
    // friends list: blocked, friend; the featured list: featured); none: no.
    using AccountQuery = std::function<bool(const std::string& accountID)>;
    // Whether headphones or a headset are connected, installed by the
    // headphone detection; none: connected.
    using HeadphonesSource = std::function<bool()>;

    static constexpr const char* kCommsName = Wire::NetClient::kCommsName;
    static constexpr const char* kEndpointName = Wire::NetClient::kEndpointName;
    static constexpr const char* kControlCompatibility = Wire::NetClient::kControlCompatibility;
    // A member's host asks about one joiner.
    static constexpr std::size_t kMaxJoinerAccounts = 1;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        ~ClassState();
        // The presence stream of the current id, computed at its first publish.
        StreamGUID* clientAccounceStream = nullptr;
        LiveClientUpdateV2 s_update;
        bool m_updateMade = false;
        std::int32_t serverPort = 0;
        bool isSpectating = false;
        // The busy state holds one spectate suspension while it is on.
        bool busyHoldsSpectateSuspension = false;
        std::string lastKnownPlatform;
        std::vector<InviteHandler> OnInvite;
        std::vector<CancelInviteHandler> OnCancelInvite;
        BlockedAccountsSource m_blockedAccounts;
        AccountQuery m_isBlocked;
        AccountQuery m_isFriend;
        AccountQuery m_isFeatured;
        HeadphonesSource m_headphones;
    };

    // The running control channel. A service of its own, made when the
    // channel first starts: the runtime ends it before the id tables that its
    // streams live in.
    class CommsState {
    public:
        explicit CommsState(Engine::Runtime&);
        ~CommsState();
        std::unique_ptr<NetReliableServer> m_clientCommServer;
        std::unique_ptr<Endpoint> m_clientEndpoint;
    };

    // --- identity (the id itself: net/transport/MyClientID.h) ---
    // Gives this client a new id and restarts a running control channel on
    // it. Streams derived from the old id keep their values.
    static void ChangeClientGUID();

    // --- control channel ---
    static void InitClientComms();
    // Stops the control channel (the session registry's end).
    static void StopClientComms();
    static Endpoint* ClientCommsEndpoint() { return Comms().m_clientEndpoint.get(); }
    static NetReliableServer* ClientCommServer() { return Comms().m_clientCommServer.get(); }
    static void OnCommsMessage(const NetValue& message, GUID* remote);
    // The client behind a control-channel connection, when its handshake was seen.
    static std::optional<GuidData> SenderOfChannel(const GUID* remote);
    static void RespondToInvite(GUID* remote, SessionGUID* sessionID, InviteResponse response);
    // The answer owed to a query from asker, or none (see the .cpp).
    static std::optional<BlockingQueryMsg> AnswerBlockingQuery(const BlockingQueryMsg& query, const GuidData& asker);
    static void AddOnInvite(InviteHandler h) { Class().OnInvite.push_back(std::move(h)); }
    static void RemoveOnInvite(const InviteHandler& h);
    static void AddOnCancelInvite(CancelInviteHandler h) { Class().OnCancelInvite.push_back(std::move(h)); }
    static void RemoveOnCancelInvite(const CancelInviteHandler& h);
    static void SetBlockedAccountsSource(BlockedAccountsSource s) { Class().m_blockedAccounts = std::move(s); }
    static void SetBlockedQuery(AccountQuery q) { Class().m_isBlocked = std::move(q); }
    static void SetFriendQuery(AccountQuery q) { Class().m_isFriend = std::move(q); }
    static void SetFeaturedQuery(AccountQuery q) { Class().m_isFeatured = std::move(q); }
    static void SetHeadphonesSource(HeadphonesSource s) { Class().m_headphones = std::move(s); }
    // The installed answers.
    static bool IsBlocked(const std::string& accountID);
    static bool IsFriend(const std::string& accountID);
    static bool IsFeaturedPerson(const std::string& accountID);
    static bool HeadphonesConnected();

    // --- presence ---
    static StreamGUID* GetClientUpdateStreamID(const ClientGUID* clientID);
    static LiveClientUpdateV2& update();
    static void SendLiveClientUpdate();
    static void SetOnlineState(bool online);
    static void SetBusyState(bool busy);
    static void SetRandomMatch(bool on);
    static void SetSpectateMode(std::int32_t mode);
    static void SetSpectatIsStpectating(bool spectating);
    static void SetPlayingRecording(bool playing);
    static void SetLastKnownPlatform(const std::string& platform);
    static void SetCurrentJoinSession(SessionGUID* sessionID);
    static void RemoveCurrentJoinSession();
    // The in-app HTTP server's port, 0 until known. The class state follows
    // the hub's HttpServer::Port from its creation; this sets it directly.
    static void SetServerPort(std::int32_t port) { Class().serverPort = port; }

    // --- peers on the local network ---
    // How long a peer's presence is watched for its in-app server's port.
    static constexpr double kHttpEndpointLookup_s = 15;
    // Where the peer's last LAN client information came from, if heard.
    static std::optional<Engine::UdpEndpoint> TryGetLANClientEndPoint(const ClientGUID* client);
    // Finds the in-app HTTP server of a peer heard on the local network:
    // calls back with "address:port" once its presence names the port, or
    // not at all after 15 s. Ends any watch of that peer when it is done.
    static Engine::Coroutine GetHttpEndpointForLanClient(ClientGUID* client, std::function<void(std::string)> found);

    // Whether the peer key exchange can show this client's account to the
    // clients it asks: its own key is signed by the authority. True where no
    // key exchange runs (peers then go by presence records). An exchange
    // asked for before that starts from the other side only, so requests
    // that a peer checks against it wait for this.
    static bool CanShowAccount();

    // The user's account id (empty when none) and profile name.
    static std::string MyAccountID();
    static std::optional<std::string> MyProfileName();

    static ClassState& Class();
    static CommsState& Comms();

private:
    static void SetPayload(const std::string& key, NetValue value);
};

}  // namespace Zorvik
