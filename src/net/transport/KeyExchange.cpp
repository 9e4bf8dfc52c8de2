/*
 * Agrees with each peer on AES transmission keys, one per direction, wrapping them in RSA and
 * signing them. When an account id arrives, a worker thread makes a key pair, and a set-up
 * coroutine has the public half signed by the server and then declares a conversation. Asking for
 * a peer's key creates a record in clientInfoStore and starts up to two roads to that peer's
 * public key: the four-step conversation, which checks the server's signature, and polling of the
 * peer's profile. Both roads then exchange key shares, which hold the sender's AES key. The
 * records and keys have no lock, so conversation steps run on the main thread and the worker
 * touches nothing but its own job.
 */
#include "net/transport/KeyExchange.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "backend/Presence.h"
#include "backend/Server.h"
#include "backend/User.h"
#include "backend/Users.h"
#include "foundation/GUIDComparer.h"
#include "foundation/IdHash.h"
#include "foundation/MurmurHash.h"
#include "foundation/MurmurHash128.h"
#include "foundation/ObjectSync.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/Conversation.h"
#include "net/transport/Endpoint.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/StreamGUID.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/KeySignatureValidation.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::KeyExchange, "Zorvik.KeyExchange");

namespace Zorvik {

namespace Debug = Engine::Debug;

namespace {

// A null id gives a default GuidData, so equality, hash and order need no null checks, and two
// null ids count as the same.
GuidData ValuesOf(const ClientGUID* id) { return id ? id->GetValues() : GuidData{}; }

std::string TwoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double Now() { return Engine::Time::realtimeSinceStartup(); }

// Text is returned without quotes and other values as their JSON text, so a number 12 reads "12";
// an absent or null member gives the fallback.
std::string JsonText(const nlohmann::json& j, const char* name, const char* missing) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return missing;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// "key" of a JSON answer, Base64-decoded; none when absent or not Base64.
std::optional<std::vector<std::uint8_t>> DecodedMember(const std::string& text, const char* name) {
    // With exceptions turned off, malformed text parses to a discarded value that is not an
    // object, so it ends at the next test together with arrays and plain values.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    try {
        auto bytes = Engine::Base64::Decode(it->get<std::string>());
        // An empty result counts as absent, so a caller that gets a value has at least one byte.
        if (bytes.empty()) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// --- Identities ---

bool KeyExchange::ClientKeyComparer::operator()(const AuthID& a, const AuthID& b) const noexcept {
    // Client ids are compared by value, not by pointer. An absent account id and an empty one are
    // unequal here although they hash alike, which a hash map allows; equal ids still get equal
    // hashes.
    return ValuesOf(a.clientID) == ValuesOf(b.clientID) && a.accountID == b.accountID;
}

std::size_t KeyExchange::ClientKeyComparer::operator()(const AuthID& id) const noexcept {
    // Both halves of what makes two records one (client id and account id),
    // under the process's key: peers choose both, and a hash they can
    // predict lets them pile records into one bucket. The account text is
    // chained in 8-byte words, then its length.
    const GuidData client = ValuesOf(id.clientID);
    std::uint64_t h = IdHash::Of(client.v1, client.v2);
    const std::string& account = id.accountID ? *id.accountID : std::string();
    std::size_t at = 0;
    // A text of 10 bytes takes two rounds: the first packs 8 bytes into a word, the second packs
    // the last 2 into the low end of another.
    for (; at < account.size(); at += 8) {
        std::uint64_t word = 0;
        for (std::size_t i = at; i < account.size() && i < at + 8; ++i)
            word = (word << 8) | static_cast<unsigned char>(account[i]);
        h = IdHash::Of(h, word);
    }
    // The length separates texts whose words are equal: "a" and a zero byte followed by "a" both
    // pack to 0x61, but chain 1 and 2 here.
    return IdHash::Of(h, account.size());
}

// Orders by the two halves of the client id and then by the account text, and reduces the result
// to -1, 0 or 1. An absent account id orders like an empty one.
int KeyExchange::ClientKeyComparer::Compare(const AuthID& a, const AuthID& b) noexcept {
    const GuidData x = ValuesOf(a.clientID), y = ValuesOf(b.clientID);
    if (x.v1 != y.v1) return x.v1 < y.v1 ? -1 : 1;
    if (x.v2 != y.v2) return x.v2 < y.v2 ? -1 : 1;
    const auto s = a.accountID.value_or(std::string()).compare(b.accountID.value_or(std::string()));
    return s < 0 ? -1 : (s > 0 ? 1 : 0);
}

// The account id is set even when the text is empty, so ids built here hold a value, and ids for
// the same peer compare equal in the store.
KeyExchange::AuthID KeyExchange::MakeAuthID(ClientGUID* clientID, const std::string& accountID) {
    AuthID id;
    id.clientID = clientID;
    id.accountID = accountID;
    return id;
}

ClientGUID* KeyExchange::MyClientID() const { return Zorvik::MyClientID(); }

namespace {
// The links are kept in a runtime service rather than in the component, so the static entry points
// work whether or not a KeyExchange is enabled.
KeyExchange::ChannelLinks& Links() { return Engine::Runtime::Get().Service<KeyExchange::ChannelLinks>(); }
// Null when no source has been set or the source has no endpoint at the moment; callers test for
// it.
Endpoint* CommsEndpoint() {
    const KeyExchange::ChannelLinks& links = Links();
    return links.endpoint ? links.endpoint() : nullptr;
}
}  // namespace

void KeyExchange::SetEndpointSource(EndpointSource source) { Links().endpoint = std::move(source); }

// A share that arrives while no component is enabled is dropped. The sender's client and account
// ids select the record the blob is checked against.
void KeyExchange::TakeKeyShare(ClientGUID* from, const std::string& accountID, const std::vector<std::uint8_t>& blob) {
    if (KeyExchange* taker = Links().shareTaker) taker->ReceiveKeyShareBlob(MakeAuthID(from, accountID), blob);
}

// --- Lifecycle ---

namespace {

// The account sync puts this client's public key into the profile; it reads
// the id and the key here when it asks.
void PublishClientPresence() {
    auto presence = std::make_shared<ClientPresence>();
    presence->myClientID = []() -> const ClientGUID* { return MyClientID(); };
    presence->myClientIDBytes = [] {
        const auto bytes = MyClientID()->Bytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    // The published object can be asked when no KeyExchange exists, so this looks for the instance
    // on each call instead of capturing one.
    presence->myPublicKey = []() -> std::optional<nlohmann::json> {
        if (!KeyExchange::exists()) return std::nullopt;
        return KeyExchange::instance()->GetMyPublicKeyJson();
    };
    ObjectSync::Publish(std::move(presence));
}

}  // namespace

void KeyExchange::OnEnable() {
    // A repeated enable does nothing, which keeps the handler subscribed once and matched by the
    // one unsubscribe in OnDisable.
    if (m_subscribed) return;
    PublishClientPresence();
    ObjectSync::Subscribe(MakeHandler(this, &KeyExchange::OnAccountID));
    m_subscribed = true;
    // Key shares that reach our "ClientComms" server.
    Links().shareTaker = this;
}

void KeyExchange::OnDisable() {
    if (!m_subscribed) return;
    // Cleared before the unsubscribe, so a second call, such as Teardown after a normal disable,
    // returns at once.
    m_subscribed = false;
    Links().shareTaker = nullptr;
    try {
        ObjectSync::UnSubscribe(MakeHandler(this, &KeyExchange::OnAccountID));
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

void KeyExchange::Teardown() {
    Singleton<KeyExchange>::Teardown();
    // Unsubscribing comes before the wait; an account notice arriving after the wait could
    // otherwise start another key job.
    OnDisable();
    WaitForKeyThread();
}

void KeyExchange::WaitForKeyThread() {
    if (!keyCreateThread) return;
    // A job still running after this is left to finish on its own: it holds
    // nothing of ours.
    keyCreateThread->wait_for(std::chrono::duration<double>(kKeyThreadJoin_s));
    // The future comes from a promise, not from std::async, so dropping it does not block on a
    // thread that is still generating.
    keyCreateThread.reset();
    m_keyWork.Reset();
}

void KeyExchange::StopEverything() {
    if (m_setupTask) StopCoroutine(m_setupTask);
    if (m_purgeTask) StopCoroutine(m_purgeTask);
    m_setupTask = {};
    m_purgeTask = {};
    // Records are shared pointers that others may still hold, so each handle is cleared as well as
    // stopped: CheckPeerKey takes a set handle to mean that a fetch is running.
    for (auto& [id, record] : clientInfoStore) {
        if (record->fetchTask) StopCoroutine(record->fetchTask);
        record->fetchTask = {};
    }
    // Whatever else runs here is the service task of an endpoint whose
    // conversations we host; the endpoint starts it again when needed.
    StopAllCoroutines();
}

// Everything kept belongs to one account, so a new id, or none, starts from nothing. Coroutines
// are stopped before the keys and records they work on are cleared. A null or empty id leaves the
// cleared state and starts no job.
void KeyExchange::OnAccountID(const std::shared_ptr<Account::ID>& id) {
    WaitForKeyThread();
    StopEverything();
    myPublicKey.reset();
    myPrivateKey.reset();
    myPublicKeyJson.reset();
    myPublicKeyBlob.reset();
    myPublicKeyBlobSignature.reset();
    clientInfoStore.clear();
    p2pKeyExchangeReady = false;
    m_accountID.clear();
    if (!id || !id->value() || id->value()->empty()) return;
    m_accountID = *id->value();

    // The job gets the account id now: a worker thread reads nothing of the
    // runtime's objects.
    std::promise<std::shared_ptr<KeyJob>> promise;
    keyCreateThread = promise.get_future();
    std::thread([promise = std::move(promise), accountID = m_accountID]() mutable {
        try {
            auto job = std::make_shared<KeyJob>();
            job->accountID = accountID;
            RSA::GenerateKeyPair(job->publicKey, job->privateKey);
            // The account id sits beside the key in the text the server signs; peers compare it
            // with the account they believe they are talking to in CheckPeerKey.
            job->keyJson = nlohmann::json{{"accID", accountID}, {"key", job->publicKey.Export()}};
            promise.set_value(std::move(job));
        } catch (...) {
            // An exception leaving a thread function would end the process. Stored in the promise,
            // it comes out of get() in CollectKeyPair instead.
            promise.set_exception(std::current_exception());
        }
    }).detach();
    // The first callback tells whether the key job is still running, the second waits for it up to
    // a deadline and tells whether it finished. With no future held, they answer "not running" and
    // "finished".
    m_keyWork = Engine::Runtime::Get().Service<Engine::RealWork>().Add(
        "key pair", {[this] {
                         return keyCreateThread &&
                                keyCreateThread->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
                     },
                     [this](Engine::RealWork::Clock::time_point deadline) {
                         return !keyCreateThread || keyCreateThread->wait_until(deadline) == std::future_status::ready;
                     }});

    m_setupTask = StartCoroutine(SetupKeyExchange());
    m_purgeTask = StartCoroutine(PurgeLoop());
}

// Blocks the caller for at most the timeout; a timeout of 0 makes it a poll. False means that no
// key pair is there yet, which is also the answer when no account is set.
bool KeyExchange::WaitForKeyPair(double timeout_s) {
    if (keyCreateThread) keyCreateThread->wait_for(std::chrono::duration<double>(timeout_s));
    CollectKeyPair();
    return myPublicKeyJson.has_value();
}

// Takes the worker's result over into the members. Nothing announces that the job is done, so code
// that needs the pair calls this first; once the pair is in, or while no job exists, the call does
// nothing.
void KeyExchange::CollectKeyPair() {
    if (myPublicKeyJson || !keyCreateThread) return;
    // get() would block until the job ends, so a zero wait asks first.
    if (keyCreateThread->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::shared_ptr<KeyJob> job;
    try {
        job = keyCreateThread->get();
    } catch (const std::exception& e) {
        keyCreateThread.reset();
        Debug::LogException(e);
        return;
    }
    keyCreateThread.reset();
    // The key text names the account it was made for, so a pair made for any other account is
    // dropped.
    if (!job || job->accountID != m_accountID) return;
    myPublicKey = job->publicKey;
    myPrivateKey = job->privateKey;
    myPublicKeyJson = job->keyJson;
    Debug::Log("KXCG : Keygen done : " + KeyInfoFromJson(*myPublicKeyJson));
}

// --- Authority set-up ---

Engine::Coroutine KeyExchange::SetupKeyExchange() {
    // Loops until the server has signed our public key. A failure at any stage waits kSetupRetry_s
    // and begins again with the server's key, so a signature is checked against the key fetched in
    // the same round.
    p2pKeyExchangeReady = false;
    co_await Engine::WaitForSeconds(kSetupRetry_s);
    for (;;) {
        auto keyRequest = Server::GET(Server::URL() + "/authority/key", true);
        co_await keyRequest->Send();
        if (!Server::OK(*keyRequest)) {
            const int status = keyRequest->response.status();
            Debug::LogError(std::string("Get server public key failed ") +
                            (status == 0 ? "due to null response" : "due to status code: " + std::to_string(status)));
            co_await Engine::WaitForSeconds(kSetupRetry_s);
            continue;
        }
        const std::string keyText = keyRequest->response.Text().value_or(std::string());
        Debug::Log(keyText);
        const auto key = DecodedMember(keyText, "key");
        if (!key) {
            Debug::LogError("Get server public key failed : no key in the answer");
            co_await Engine::WaitForSeconds(kSetupRetry_s);
            continue;
        }
        serverPublicKey = *key;

        // The predicate collects the pair itself, because set-up may be the first to need it.
        co_await Engine::WaitUntil([this] {
            CollectKeyPair();
            return myPublicKeyJson.has_value();
        });
        // Dumped once, because the signature covers these exact bytes: the same text goes to the
        // server, into the check below and later to peers.
        const std::string text = myPublicKeyJson->dump();

        auto signRequest = Server::POST(Server::URL() + "/authority/sign", text);
        co_await signRequest->Send();
        if (!Server::OK(*signRequest)) {
            Debug::LogError("Server signing failed : " + Server::DescribeError(*signRequest));
            co_await Engine::WaitForSeconds(kSetupRetry_s);
            continue;
        }
        const std::string signText = signRequest->response.Text().value_or(std::string());
        Debug::Log(signText);
        const auto signature = DecodedMember(signText, "signature");
        const std::vector<std::uint8_t> blob(text.begin(), text.end());
        // The same check that a peer makes on this blob in CheckPeerKey, so a signature that peers
        // would refuse is caught here and asked for again.
        if (!signature || !KeySignatureValidation::IsValid(blob, *signature, serverPublicKey)) {
            Debug::LogError("Failed to validate server signing of own public key!");
            co_await Engine::WaitForSeconds(kSetupRetry_s);
            continue;
        }
        // Blob and signature are both in place before the ready flag goes up and the conversation
        // is declared, since its steps send the two together.
        myPublicKeyBlob = blob;
        myPublicKeyBlobSignature = *signature;
        p2pKeyExchangeReady = true;
        break;
    }
    // Cleared because the coroutine is about to end; StopEverything stops whatever handle it finds
    // here.
    m_setupTask = {};
    DeclareConversation();
}

void KeyExchange::DeclareConversation() {
    Endpoint* endpoint = CommsEndpoint();
    if (!endpoint) {
        Debug::LogWarning("KeyExchange: no messaging endpoint to declare " + std::string(kConversationName) + " at");
        return;
    }
    // The callback and the steps it adds run later than this call, so they reach the component
    // through a Ref and do nothing when it yields null.
    Engine::Ref<KeyExchange> self(this);
    endpoint->DeclareConversation<AuthID, AuthID>(
        this, kConversationName, [self](Conversation& conv, const AuthID& personA, const AuthID& personB) {
            if (KeyExchange* kx = self.get()) kx->KeyExchangeConversation(conv, personA, personB);
        });
}

void KeyExchange::StartConversationWith(const AuthID& theirID) {
    Endpoint* endpoint = CommsEndpoint();
    ClientGUID* mine = MyClientID();
    if (!endpoint || !theirID.clientID || !mine) return;
    // Of two clients only the one whose id orders first starts.
    if (GUIDComparer<ClientGUID>::Compare(mine, theirID.clientID) > 0) return;
    try {
        // The order of the two ids assigns the roles: this client becomes personA and the peer
        // personB in KeyExchangeConversation.
        endpoint->StartConversation(
            StreamGUID::Get(theirID.clientID, Wire::NetClient::kEndpointName, Wire::NetClient::kControlCompatibility),
            kConversationName, NetValue(MakeAuthID(mine, m_accountID)), NetValue(theirID));
    } catch (const std::exception& e) {
        // Logged and not passed on, so GetClientInfo still goes on to start the fetch road.
        Debug::LogException(e);
    }
}

// --- Records ---

KeyExchange::ClientInfoPtr KeyExchange::FindClientInfo(const AuthID& theirID) const {
    const auto it = clientInfoStore.find(theirID);
    return it == clientInfoStore.end() ? nullptr : it->second;
}

// Key shares name both client ids, so records made under an earlier id of ours are of no use under
// a new one. GetClientInfo calls this before its lookup, so it does not hand out such a record.
void KeyExchange::FollowClientID() {
    ClientGUID* mine = MyClientID();
    if (mine == m_recordsClientID) return;
    // On the first call no id has been noted yet, so there is nothing to drop and the id is merely
    // remembered.
    const bool changed = m_recordsClientID != nullptr;
    m_recordsClientID = mine;
    if (!changed) return;
    Debug::Log("KXCG : client id changed to " + mine->ToShortString() + ", dropping " +
               std::to_string(clientInfoStore.size()) + " records");
    for (auto& [id, record] : clientInfoStore) {
        if (record->fetchTask) StopCoroutine(record->fetchTask);
        record->fetchTask = {};
    }
    clientInfoStore.clear();
    // If set-up has not reached the ready state, SetupKeyExchange makes the declaration itself
    // when it does.
    if (p2pKeyExchangeReady) DeclareConversation();
}

// Finds the peer's record or creates one with a fresh send key, which then stays the same for the
// life of the record. autoKeyExchange matters at creation alone: finding an existing record starts
// no road, whatever the argument.
KeyExchange::ClientInfoPtr KeyExchange::GetClientInfo(const AuthID& theirID, bool autoKeyExchange) {
    FollowClientID();
    ClientInfoPtr record = FindClientInfo(theirID);
    if (!record) {
        record = std::make_shared<ClientInfo>();
        record->clientID = theirID.clientID;
        record->accountID = theirID.accountID.value_or(std::string());
        record->transmissionSendKey = AES::GenerateKey();
        record->firstRequested = Now();
        // Stored before either road starts, so that a lookup made by a road finds this record
        // instead of creating a second one with another send key.
        clientInfoStore[theirID] = record;
        if (autoKeyExchange) {
            // The conversation needs our signed key and is skipped until that is ready; the fetch
            // road does without the signature and starts in either case.
            if (p2pKeyExchangeReady) StartConversationWith(theirID);
            record->fetchTask = StartCoroutine(FetchPublicKey(record));
        }
    }
    // Each lookup refreshes this time, which PurgeOlderRecords uses to decide which records go
    // first.
    record->lastUsed = Now();
    return record;
}

// The key is available at once, before the peer has received it; asking for it is also what starts
// the exchange with a new peer.
AES::Key KeyExchange::GetTransmissionSendKey(const AuthID& theirID) {
    return GetClientInfo(theirID, true)->transmissionSendKey;
}

// Empty until a key share from this peer has been decoded and accepted.
std::optional<AES::Key> KeyExchange::GetTransmissionReceiveKey(const AuthID& theirID) {
    return GetClientInfo(theirID, true)->transmissionReceiveKey;
}

// Drops the records that have gone longest without a lookup: with 12 records and keep at 10, the
// two with the smallest lastUsed go.
void KeyExchange::PurgeOlderRecords(std::size_t keep) {
    if (clientInfoStore.size() <= keep) return;
    std::vector<std::pair<double, AuthID>> byAge;
    byAge.reserve(clientInfoStore.size());
    // The ids are copied out first, because erasing from the map while walking it would invalidate
    // the iterator in use.
    for (const auto& [id, record] : clientInfoStore) byAge.emplace_back(record->lastUsed, id);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::size_t drop = clientInfoStore.size() - keep;
    for (std::size_t i = 0; i < drop; ++i) clientInfoStore.erase(byAge[i].second);
}

Engine::Coroutine KeyExchange::PurgeLoop() {
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(kPurgeInterval_s);
        PurgeOlderRecords(kMaxRecords);
    }
}

// --- Blobs ---

std::vector<std::uint8_t> KeyExchange::CreateOutgoingKeyShareBlob(ClientInfo& record) {
    // The blob is the message encrypted with the peer's public key, followed by our signature.
    // DecodeKeyShareBlob cuts it in the middle, so both parts must have the same length: 256 bytes
    // each make 512, cut at 256. Throws when either key is not there yet.
    CollectKeyPair();
    if (!myPrivateKey) throw std::runtime_error("KeyExchange: no key pair of our own yet");
    if (!record.publicKey) throw std::runtime_error("KeyExchange: no public key for " + record.accountID);
    KeyShareMsg message;
    // Both ends are named inside the signed message, so the receiver can tell a share made for
    // another pair of clients and refuse it.
    message.srcClientID = MyClientID();
    message.dstClientID = record.clientID;
    message.transmissionKey = record.transmissionSendKey.key;
    MemoryStream stream;
    NetSerialize::Serialize(stream, message);
    const std::vector<std::uint8_t> plain = stream.ToArray();
    std::vector<std::uint8_t> blob = RSA::Encrypt(plain, *record.publicKey);
    Debug::Log("KXCG encrypt for " + (record.clientID ? record.clientID->ToShortString() : std::string("null")) +
               " key= kj=" + record.keyJsonString);
    // The signature covers the plain message, not the encrypted bytes, so the receiver has to
    // decrypt before it can verify.
    const std::vector<std::uint8_t> signature = RSA::MakeSignature(plain, *myPrivateKey);
    blob.insert(blob.end(), signature.begin(), signature.end());
    return blob;
}

void KeyExchange::DecodeKeyShareBlob(ClientInfo& record) {
    if (!record.incomingKeyShareBlob) return;
    // The blob leaves the record before any work on it, so each one is tried once and a bad one is
    // not met again. The reset is needed because moving the bytes out leaves the optional engaged.
    const std::vector<std::uint8_t> blob = std::move(*record.incomingKeyShareBlob);
    record.incomingKeyShareBlob.reset();
    try {
        CollectKeyPair();
        if (!myPrivateKey) throw std::runtime_error("KeyExchange: no key pair of our own yet");
        if (!record.publicKey) throw std::runtime_error("KeyExchange: no public key for " + record.accountID);
        // Two parts of equal length cannot add up to an odd size, so 511 bytes, for example, are
        // refused before decryption.
        if (blob.empty() || blob.size() % 2 != 0)
            throw std::runtime_error("KeyExchange: key share of " + std::to_string(blob.size()) + " bytes");
        const std::size_t half = blob.size() / 2;
        const std::span<const std::uint8_t> bytes(blob);
        const std::vector<std::uint8_t> plain = RSA::Decrypt(bytes.first(half), *myPrivateKey);
        const bool valid = RSA::VerifySignature(plain, bytes.subspan(half), *record.publicKey);
        Debug::Log("KXCG vlsig for " + (record.clientID ? record.clientID->ToShortString() : std::string("null")) +
                   " kj=" + record.keyJsonString);
        Debug::Log(std::string("KXCG RSA validate signature ") + (valid ? "Valid" : "INVALID") + " for " +
                   record.accountID);
        // A share refused here or by the id checks below leaves the record's earlier receive key
        // in force.
        if (!valid) return;
        MemoryStream stream(plain);
        const NetValue value = NetSerialize::Deserialize(stream);
        const auto* message = value.As<KeyShareMsg>();
        if (!message) throw std::runtime_error("KeyExchange: key share holds no KeyShareMsg");
        if (ValuesOf(message->srcClientID) != ValuesOf(record.clientID)) return;
        if (ValuesOf(message->dstClientID) != ValuesOf(MyClientID())) return;
        // Every use wraps one AES block with it: another length is no key.
        if (message->transmissionKey.size() != 16)
            throw std::runtime_error("KeyExchange: transmission key of " +
                                     std::to_string(message->transmissionKey.size()) + " bytes");
        record.transmissionReceiveKey = AES::Key(message->transmissionKey);
        // Remembers what kind of public key vouched for this share; CheckClaim counts a receive
        // key as proof just when that key was signed by the authority.
        record.receiveKeyFromAuthority = record.keyFromAuthority;
        Debug::Log("Received tranmission key from " + record.accountID + " after " +
                   TwoDecimals(Now() - record.firstRequested) + " secs");
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

void KeyExchange::ReceiveKeyShareBlob(const AuthID& theirID, const std::vector<std::uint8_t>& blob) {
    const ClientInfoPtr record = GetClientInfo(theirID, true);
    // Without the peer's public key the blob waits in the record, and FetchPublicKey decodes it
    // once the key is found. A newer blob replaces one still waiting.
    record->incomingKeyShareBlob = blob;
    if (!record->publicKey) return;
    Debug::Log("Received key share for account with known public key from " + record->accountID);
    DecodeKeyShareBlob(*record);
}

void KeyExchange::SendOutgoingKeyShareBlock(ClientGUID* to, const std::vector<std::uint8_t>& blob) {
    Wire::NetClient::KeyShareMsg message;
    // Account and client id travel beside the blob because the receiver must choose a record, and
    // with it a public key, before it can check what is inside.
    message.accountID = m_accountID;
    message.clientID = MyClientID();
    message.keyShareBlob = blob;
    // A sender set on this object takes the place of the network channel below.
    if (m_sender) {
        m_sender(to, message);
        return;
    }
    const auto channel = NetReliable::Create(to, kClientCommsServer);
    channel->Send(NetValue(message));
    channel->Close(kShareCloseTimeout_s);
}

// --- Fetch road ---

Engine::Coroutine KeyExchange::FetchPublicKey(ClientInfoPtr record) {
    // Polls the account's profile until it yields a key for this client, the conversation road
    // delivers one first, or kFetchTimeout_s has passed. The record is held by value, so it stays
    // alive across the waits even if the store drops it.
    Debug::Log("KXCG : Starting public key fetch for " + record->accountID);
    const double start = Now();
    for (;;) {
        if (record->publicKey) break;
        if (Now() - start > kFetchTimeout_s) {
            Debug::LogError("Timed out out waiting for public key for " + record->accountID);
            const AuthID id = MakeAuthID(record->clientID, record->accountID);
            // The store may have dropped or replaced this record during the waits; erasing by id
            // alone could remove its successor. After the erase, the next request for this peer
            // creates a new record and starts again.
            if (FindClientInfo(id) == record) clientInfoStore.erase(id);
            break;
        }
        co_await Engine::WaitForSecondsRealtime(kFetchPoll_s);
        Debug::Log("Starting user fetch after " + TwoDecimals(Now() - start) + " secs");
        if (!Users::exists()) continue;
        // Two levels of optional tell "no answer yet" from "answered, but no such user". It is
        // shared with the callback, which may run after this coroutine has moved on.
        auto answer = std::make_shared<std::optional<std::optional<User>>>();
        Users::instance()->Fetch(record->accountID, [answer](const std::optional<User>& u) { *answer = u; },
                                 kProfileMaxAge_s);
        co_await Engine::WaitUntil([&] { return answer->has_value() || record->publicKey.has_value(); });
        // A key from the conversation road ends the fetch at the top of the loop, so the profile's
        // key does not replace it.
        if (record->publicKey || !answer->has_value()) continue;
        const std::optional<User>& user = **answer;
        // The profile holds one client id with its key. If the account was published from another
        // client, that key does not belong to this record, and the poll goes on.
        if (!user || !user->clientId || *user->clientId != ValuesOf(record->clientID)) continue;
        if (!user->publicKey || !user->publicKey->is_object()) continue;
        const auto key = user->publicKey->find("key");
        if (key == user->publicKey->end() || !key->is_string()) continue;
        try {
            record->publicKey = RSA::PublicKey::Import(key->get<std::string>());
            // No authority signature is checked on this road, so a receive key gained through it
            // does not count as proof in CheckClaim.
            record->keyFromAuthority = false;
            record->keyJsonString = KeyInfoFromJson(*user->publicKey);
            Debug::Log("KXCG : Got key for " + record->accountID + " = " + record->keyJsonString);
            // Noted now because DecodeKeyShareBlob empties the field, and the log below still
            // needs to know.
            const bool incoming = record->incomingKeyShareBlob.has_value();
            SendOutgoingKeyShareBlock(record->clientID, CreateOutgoingKeyShareBlob(*record));
            if (incoming) DecodeKeyShareBlob(*record);
            Debug::Log("Completed key handshake in " + TwoDecimals(Now() - start) + " secs " +
                       (incoming ? "With incoming key" : "Without incoming key"));
            break;
        } catch (const std::exception& e) {
            Debug::LogException(e);
            if (record->publicKey) break;
        }
    }
    record->fetchTask = {};
}

// --- Conversation road ---

bool KeyExchange::CheckPeerKey(Conversation& conv, const AuthID& who, const std::vector<std::uint8_t>& blob,
                               const std::vector<std::uint8_t>& signature) {
    // The signature is checked before the bytes are parsed, and the record is touched after every
    // check has passed, so a refused key changes nothing. With no server key yet, each peer key is
    // refused.
    if (serverPublicKey.empty() || !KeySignatureValidation::IsValid(blob, signature, serverPublicKey)) {
        conv.Log("SigFail");
        return false;
    }
    const std::string account = who.accountID.value_or(std::string());
    const auto keyJson = nlohmann::json::parse(blob.begin(), blob.end(), nullptr, false);
    const auto accID = keyJson.is_object() ? keyJson.find("accID") : keyJson.end();
    const bool named = keyJson.is_object() && accID != keyJson.end() && accID->is_string();
    const std::string claimed = named ? accID->get<std::string>() : std::string("NOACCID");
    // The signature shows that the authority signed this key for some account; this ties it to the
    // account in this conversation. A properly signed blob naming "acc9" fails when the peer is
    // "acc7".
    if (!named || claimed != account) {
        conv.Log("IDFail " + account + " != " + claimed);
        return false;
    }
    const auto key = keyJson.find("key");
    if (key == keyJson.end() || !key->is_string()) {
        conv.Log("KeyFail " + account);
        return false;
    }
    RSA::PublicKey publicKey;
    try {
        publicKey = RSA::PublicKey::Import(key->get<std::string>());
    } catch (const std::exception& e) {
        // Signed by the authority yet no key: the step fails rather than
        // leaving the other side to repeat until the conversation times out.
        Debug::LogException(e);
        conv.Log("KeyFail " + account);
        return false;
    }
    // Passing false keeps a newly made record from starting another conversation or a fetch while
    // this conversation is doing the work.
    const ClientInfoPtr record = GetClientInfo(who, false);
    if (record->fetchTask) {
        conv.Log("FCRT");
        // The conversation brings the key the fetch was looking for. A stopped coroutine does not
        // reach the line that clears its handle, so that is done here.
        StopCoroutine(record->fetchTask);
        record->fetchTask = {};
    }
    record->publicKey = publicKey;
    // Affects shares decoded from now on; a receive key accepted earlier keeps its own
    // receiveKeyFromAuthority mark until another share replaces it.
    record->keyFromAuthority = true;
    record->keyJsonString = KeyInfoFromJson(keyJson);
    return true;
}

// Judges whether a client belongs to the account it names. With a proven record for client C and
// "acc7", a claim of "acc7" is Proven and one of "acc9" is Refuted; a client without a proven
// record is Unknown.
KeyExchange::Claim KeyExchange::CheckClaim(ClientGUID* client, const std::string& accountID) {
    if (!client) return Claim::Refuted;
    // Walks the records instead of looking one up, because the store's key includes the account: a
    // lookup under a wrongly claimed account would miss the record that refutes it.
    for (const auto& [id, record] : clientInfoStore)
        if (record->transmissionReceiveKey && record->receiveKeyFromAuthority &&
            ValuesOf(record->clientID) == ValuesOf(client))
            return record->accountID == accountID ? Claim::Proven : Claim::Refuted;
    // Asking for the peer's key starts both roads; of the two clients the one
    // whose id orders first opens the conversation.
    if (!accountID.empty()) GetClientInfo(MakeAuthID(client, accountID), true);
    // An interim answer: once the exchange started above has delivered a receive key, a later call
    // can decide.
    return Claim::Unknown;
}

// A sends its signed key; B checks it and answers with its own signed key and a share; A checks
// that, takes the share and returns its own; B takes that one. A share is encrypted with the
// receiver's public key, so neither side can send one before it has seen the other's key. Each
// step's parameters must match the values in the message of the step before.
void KeyExchange::KeyExchangeConversation(Conversation& conv, const AuthID& personA, const AuthID& personB) {
    using Bytes = std::vector<std::uint8_t>;
    // The steps read and change the records and keys, which have no lock, so they stay on the main
    // thread.
    constexpr auto kMain = Conversation::Threading::MainThread;
    const auto S = [](const std::optional<Bytes>& b) { return SummariseArray(b ? *b : Bytes()); };
    conv.Log("KXCHG A= " + personA.accountID.value_or(std::string()) + " B=" +
             personB.accountID.value_or(std::string()));
    Engine::Ref<KeyExchange> self(this);
    // The steps hold the conversation as a plain pointer, so it has to outlive them.
    Conversation* c = &conv;

    conv.Step(kMain, [self, c, S]() -> Conversation::Result {
        KeyExchange* kx = self.get();
        if (!kx || !kx->myPublicKeyBlob || !kx->myPublicKeyBlobSignature) return std::nullopt;
        c->Log("#1 A->B ka=" + S(kx->myPublicKeyBlob) + " sa=" + S(kx->myPublicKeyBlobSignature) +
               " spk=" + SummariseArray(kx->serverPublicKey));
        return Conversation::Message(*kx->myPublicKeyBlob, *kx->myPublicKeyBlobSignature);
    });

    conv.Step<Bytes, Bytes>(kMain, [self, c, S, personA](Bytes blob, Bytes signature) -> Conversation::Result {
        KeyExchange* kx = self.get();
        if (!kx) return std::nullopt;
        c->Log("#2 : ka=" + SummariseArray(blob) + " sa= " + SummariseArray(signature) +
               " spk= " + SummariseArray(kx->serverPublicKey));
        // Until our own key is signed there is nothing to show: the starter
        // repeats, and the step runs again on a later repeat.
        if (!kx->myPublicKeyBlob || !kx->myPublicKeyBlobSignature)
            throw std::runtime_error("KeyExchange: no signed key of our own yet");
        // Returns without a message instead of throwing as above: repeating the same blob would
        // not make a refused key pass.
        if (!kx->CheckPeerKey(*c, personA, blob, signature)) return std::nullopt;
        // CheckPeerKey has just put A's public key into this record; without it the share could
        // not be encrypted and the call would throw.
        const Bytes share = kx->CreateOutgoingKeyShareBlob(*kx->GetClientInfo(personA, false));
        c->Log("#2 B->A kb=" + S(kx->myPublicKeyBlob) + " sb=" + S(kx->myPublicKeyBlobSignature) +
               " spk=" + SummariseArray(kx->serverPublicKey) + " ksb=" + SummariseArray(share));
        return Conversation::Message(*kx->myPublicKeyBlob, *kx->myPublicKeyBlobSignature, share);
    });

    conv.Step<Bytes, Bytes, Bytes>(
        kMain, [self, c, personB](Bytes blob, Bytes signature, Bytes share) -> Conversation::Result {
            KeyExchange* kx = self.get();
            if (!kx) return std::nullopt;
            c->Log("#3 kb=" + SummariseArray(blob) + " sb=" + SummariseArray(signature) +
                   " spk=" + SummariseArray(kx->serverPublicKey) + " ksb=" + SummariseArray(share));
            if (!kx->CheckPeerKey(*c, personB, blob, signature)) return std::nullopt;
            const ClientInfoPtr record = kx->GetClientInfo(personB, false);
            record->incomingKeyShareBlob = std::move(share);
            // Decoding logs its own failures and does not throw, so the reply below goes out and B
            // can still receive our key if B's share was bad.
            kx->DecodeKeyShareBlob(*record);
            const Bytes reply = kx->CreateOutgoingKeyShareBlob(*record);
            c->Log("#3 : A->B ksb=" + SummariseArray(reply));
            return Conversation::Message(reply);
        });

    conv.Step<Bytes>(kMain, [self, c, personA](Bytes share) -> Conversation::Result {
        KeyExchange* kx = self.get();
        if (!kx) return std::nullopt;
        c->Log("#4 ksb=" + SummariseArray(share));
        // Decoding needs A's public key, which step 2 left in this record.
        const ClientInfoPtr record = kx->GetClientInfo(personA, false);
        record->incomingKeyShareBlob = std::move(share);
        kx->DecodeKeyShareBlob(*record);
        c->Log("#4 END");
        return std::nullopt;
    });
}

// --- Developer aids ---

namespace {
// Shortest text that reads back as the same float ("15" for 15).
std::string FloatText(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating zero, so the text is built from the two ends of the range.
    return std::string(buffer, end);
}
}  // namespace

// Once a second, logs the current account beside the one named in our key text, and whether the
// signature is there; silent until both the account and the key exist.
Engine::Coroutine KeyExchange::CheckKeyExchange() {
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(1.0);
        if (m_accountID.empty() || !myPublicKeyJson) continue;
        const auto acc = myPublicKeyJson->find("accID");
        const std::string blockAccount = acc != myPublicKeyJson->end() && acc->is_string() ? acc->get<std::string>()
                                                                                          : std::string();
        Debug::Log("myAccountID = " + m_accountID + " Block account ID = " + blockAccount +
                   " hasSignature= " + (myPublicKeyBlobSignature ? "True" : "False"));
    }
}

// Passes a string, then a string with a float, then an integer between the steps, which exercises
// one and two values per message. Step 2 logs the 15.0f sent by step 1 as "15".
void KeyExchange::TestConversation(Conversation& conv, const AuthID& personA, const AuthID&) {
    constexpr auto kMain = Conversation::Threading::MainThread;
    const std::string id = personA.accountID.value_or(std::string());
    Debug::Log("Calling TestConversation with id = " + id);
    conv.Step(kMain, [id]() -> Conversation::Result {
        Debug::Log("Step 0 has id : " + id);
        return Conversation::Message(std::string("Just the first string"));
    });
    conv.Step<std::string>(kMain, [id](std::string resp) -> Conversation::Result {
        Debug::Log("Step 1 has id : " + id + " and resp " + resp);
        return Conversation::Message(std::string("Just the next string"), 15.0f);
    });
    conv.Step<std::string, float>(kMain, [id](std::string next, float number) -> Conversation::Result {
        Debug::Log("Step 2 has id : " + id + " and next " + next + " with float " + FloatText(number));
        return Conversation::Message(std::int32_t{12345});
    });
    conv.Step<std::int32_t>(kMain, [](std::int32_t value) -> Conversation::Result {
        Debug::Log("Step 3 has run " + std::to_string(value));
        return std::nullopt;
    });
}

// --- Log summaries ---

std::string KeyExchange::KeyInfoFromJson(const nlohmann::json& keyJson) {
    // Shows a hash in place of the key, so log lines can be matched without printing the key. An
    // object holding just accID "acc7" gives "key(NOKEY : accID=acc7 : cid=NOCID : t=NOTIME)"; a
    // value that is not an object gets the fallback words throughout.
    std::string out = "key(";
    const auto key = keyJson.is_object() ? keyJson.find("key") : keyJson.end();
    if (keyJson.is_object() && key != keyJson.end() && key->is_string()) {
        const auto digest = MurmurHash128::HashString(key->get<std::string>());
        out += "key=";
        char pair[4];
        for (std::size_t i = 0; i < digest.size(); ++i) {
            // Two hex digits per byte with a leading zero, so bytes 10 and 255 come out as
            // "0A-FF".
            std::snprintf(pair, sizeof pair, "%02X", digest[i]);
            if (i) out += "-";
            out += pair;
        }
    } else {
        out += "NOKEY";
    }
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& j = keyJson.is_object() ? keyJson : empty;
    out += " : accID=" + JsonText(j, "accID", "NOACCID");
    out += " : cid=" + JsonText(j, "tcid3", "NOCID");
    out += " : t=" + JsonText(j, "time", "NOTIME");
    return out + ")";
}

// Length and hash are enough to see in the logs of both ends whether the same bytes arrived,
// without writing out keys or shares: 512 bytes hashing to 0x1A2B read "512[1A2B]".
std::string KeyExchange::SummariseArray(std::span<const std::uint8_t> bytes) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "%X", static_cast<unsigned>(MurmurHash::Hash(bytes, 0)));
    return std::to_string(bytes.size()) + "[" + hash + "]";
}

}  // namespace Zorvik
