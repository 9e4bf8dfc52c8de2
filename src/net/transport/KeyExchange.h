#pragma once
// Per-peer transmission keys. Each client gives every peer it deals with a
// 128-bit AES key of its own making and learns the peer's in return. A key
// travels in a key-share blob (256 bytes with RSA-1024):
//
//   [0, 128)    RSA-OAEP to the receiver of [N][N bytes: KeyShareMsg typed value]
//   [128, 256)  RSA-PSS signature by the sender over the N bytes (N not signed)
//
// The device's RSA pair is made on a worker thread at every account change,
// and the backend key authority signs its key JSON {"accID", "key"}
// (GET /authority/key, POST /authority/sign). A peer's public key comes from
// its profile ("publicKey") on the fetch road; the blob then goes to the
// peer's "ClientComms" server as a NetClient.KeyShareMsg, and blobs from
// peers arrive through ReceiveKeyShareBlob. The conversation road
// ("KeyExchangeConversation" between the two clients' messaging endpoints)
// shows both authority-signed keys and swaps the blobs; it is the only road
// that checks the authority's signature of a peer's key, and it stops the
// fetch road once it has. Main thread only, but for the key-pair job.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "foundation/Singleton.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/TransportMessages.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/RealWork.h"
#include "storage/AES.h"
#include "storage/RSA.h"

namespace Zorvik {

class ClientGUID;
class Conversation;
class Endpoint;
class User;

class KeyExchange : public Singleton<KeyExchange> {
public:
    using AuthID = Wire::KeyExchange::AuthID;
    using KeyShareMsg = Wire::KeyExchange::KeyShareMsg;

    static constexpr double kKeyThreadJoin_s = 10.0;
    static constexpr double kSetupRetry_s = 1.0;
    static constexpr double kFetchTimeout_s = 30.0;
    static constexpr double kFetchPoll_s = 0.5;
    static constexpr std::int32_t kProfileMaxAge_s = 5;
    static constexpr double kPurgeInterval_s = 66.6;
    // Caps the record store against peers we met once.
    static constexpr std::size_t kMaxRecords = 50;
    static constexpr double kShareCloseTimeout_s = 30.0;
    static constexpr const char* kClientCommsServer = "ClientComms";
    static constexpr const char* kConversationName = "KeyExchangeConversation";

    // Equal when both halves of the client ids and the account texts are
    // equal; the hash is the account text's alone.
    struct ClientKeyComparer {
        bool operator()(const AuthID& a, const AuthID& b) const noexcept;
        std::size_t operator()(const AuthID& id) const noexcept;
        static int Compare(const AuthID& a, const AuthID& b) noexcept;
    };

    struct ClientInfo {
        ClientGUID* clientID = nullptr;
        std::string accountID;
        std::optional<RSA::PublicKey> publicKey;
        std::string keyJsonString = "KeyJsonNotSet";
        std::optional<AES::Key> transmissionReceiveKey;
        AES::Key transmissionSendKey;
        std::optional<std::vector<std::uint8_t>> incomingKeyShareBlob;
        double lastUsed = 0;
        double firstRequested = 0;
        Engine::CoroutineHandle fetchTask;
        // publicKey came from a key JSON the authority signed for accountID.
        bool keyFromAuthority = false;
        // transmissionReceiveKey was read from a blob signed under such a key:
        // the peer at clientID holds accountID's key.
        bool receiveKeyFromAuthority = false;
    };
    using ClientInfoPtr = std::shared_ptr<ClientInfo>;

    // How a blob reaches a peer's "ClientComms" server; the default opens a
    // reliable channel to it. Tests route blobs themselves.
    using KeyShareSender = std::function<void(ClientGUID* to, const Wire::NetClient::KeyShareMsg& message)>;

    // The messaging endpoint of this client's control channel; null while
    // none runs. The session layer's client installs it with its channel's
    // state and resets it when that goes.
    using EndpointSource = std::function<Endpoint*()>;
    static void SetEndpointSource(EndpointSource source);
    // A key share that reached our "ClientComms" server from the client it
    // names; taken by the enabled exchange, else dropped.
    static void TakeKeyShare(ClientGUID* from, const std::string& accountID, const std::vector<std::uint8_t>& blob);
    // The runtime's links with the control channel.
    struct ChannelLinks {
        explicit ChannelLinks(Engine::Runtime&) {}
        EndpointSource endpoint;
        KeyExchange* shareTaker = nullptr;
    };

    static AuthID MakeAuthID(ClientGUID* clientID, const std::string& accountID);

    // What the exchange has shown of a client's account.
    enum class Claim { Unknown, Proven, Refuted };
    // Proven: the client sent us a key share signed under accountID's
    // authority-signed key. Refuted: it did so under another account's.
    // Unknown: neither yet; the exchange for the claim is started, and a
    // later call tells.
    Claim CheckClaim(ClientGUID* client, const std::string& accountID);

    AES::Key GetTransmissionSendKey(const AuthID& theirID);
    std::optional<AES::Key> GetTransmissionReceiveKey(const AuthID& theirID);
    void ReceiveKeyShareBlob(const AuthID& theirID, const std::vector<std::uint8_t>& blob);
    void SendOutgoingKeyShareBlock(ClientGUID* to, const std::vector<std::uint8_t>& blob);
    void SetKeyShareSender(KeyShareSender sender) { m_sender = std::move(sender); }

    std::optional<nlohmann::json> GetMyPublicKeyJson() const { return myPublicKeyJson; }
    // Blocks until the key-pair job has ended (at most timeout_s) and takes
    // its result; true when our key JSON exists.
    bool WaitForKeyPair(double timeout_s);
    bool P2PKeyExchangeReady() const noexcept { return p2pKeyExchangeReady; }
    // The authority's key as fetched; empty until then. No key is built in.
    const std::vector<std::uint8_t>& ServerPublicKey() const noexcept { return serverPublicKey; }

    ClientInfoPtr GetClientInfo(const AuthID& theirID, bool autoKeyExchange);
    // The record without touching it, or null.
    ClientInfoPtr FindClientInfo(const AuthID& theirID) const;
    std::size_t RecordCount() const noexcept { return clientInfoStore.size(); }

    std::vector<std::uint8_t> CreateOutgoingKeyShareBlob(ClientInfo& record);
    void DecodeKeyShareBlob(ClientInfo& record);
    void PurgeOlderRecords(std::size_t keep);

    // Adds the four steps of the key conversation: personA starts (steps 0
    // and 2), personB answers (steps 1 and 3).
    void KeyExchangeConversation(Conversation& conv, const AuthID& personA, const AuthID& personB);

    // Developer aids that nothing starts. CheckKeyExchange logs, every
    // second of real time while the account has an id and our key JSON
    // exists, the account id, the key JSON's account and whether the
    // authority's signature is held. TestConversation is a four-step
    // demonstration of a conversation function.
    Engine::Coroutine CheckKeyExchange();
    static void TestConversation(Conversation& conv, const AuthID& personA, const AuthID& personB);

    static std::string KeyInfoFromJson(const nlohmann::json& keyJson);
    static std::string SummariseArray(std::span<const std::uint8_t> bytes);

    std::optional<std::vector<std::uint8_t>> myPublicKeyBlob;
    std::optional<std::vector<std::uint8_t>> myPublicKeyBlobSignature;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { FollowClientID(); }
    void Teardown() override;

private:
    // What the key-pair job hands to the main thread once it is done.
    struct KeyJob {
        std::string accountID;
        RSA::PublicKey publicKey;
        RSA::PrivateKey privateKey;
        nlohmann::json keyJson;
    };

    void OnAccountID(const std::shared_ptr<Account::ID>& id);
    void StopEverything();
    void WaitForKeyThread();
    // Takes the job's result once it is complete.
    void CollectKeyPair();
    Engine::Coroutine SetupKeyExchange();
    Engine::Coroutine FetchPublicKey(ClientInfoPtr record);
    Engine::Coroutine PurgeLoop();
    ClientGUID* MyClientID() const;
    // Every record was exchanged with our client id of the time: when it has
    // changed, peers hold our send keys under the old id and gave theirs to
    // it, so the records start over, and the conversation is declared at the
    // new id's endpoint.
    void FollowClientID();
    // Declares the key conversation at the client's messaging endpoint.
    void DeclareConversation();
    void StartConversationWith(const AuthID& theirID);
    // The authority's signature of who's key blob, and that it names who's
    // account; on success the record takes the key and its fetch road stops.
    bool CheckPeerKey(Conversation& conv, const AuthID& who, const std::vector<std::uint8_t>& blob,
                      const std::vector<std::uint8_t>& signature);

    std::optional<std::future<std::shared_ptr<KeyJob>>> keyCreateThread;
    Engine::RealWork::Registration m_keyWork;  // while keyCreateThread runs
    bool p2pKeyExchangeReady = false;
    std::optional<RSA::PublicKey> myPublicKey;
    std::optional<RSA::PrivateKey> myPrivateKey;
    std::optional<nlohmann::json> myPublicKeyJson;
    std::string m_accountID;
    std::vector<std::uint8_t> serverPublicKey;
    std::unordered_map<AuthID, ClientInfoPtr, ClientKeyComparer, ClientKeyComparer> clientInfoStore;
    Engine::CoroutineHandle m_setupTask;
    Engine::CoroutineHandle m_purgeTask;
    KeyShareSender m_sender;
    bool m_subscribed = false;
    ClientGUID* m_recordsClientID = nullptr;  // our id when the records were made
};

}  // namespace Zorvik
