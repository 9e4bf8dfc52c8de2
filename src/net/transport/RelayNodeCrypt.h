#pragma once
// End-to-end encrypted relay streams. Each client seals what it publishes
// with its own AES-128-GCM sender key and tells the other members and the
// spectators of its session that key in a key block on the session's
// "KeyExchange" stream, wrapped per recipient with the transmission key of
// the peer key exchange (or in clear while the session is open to anyone
// for spectating). The key is replaced whenever the recipients change, with
// a 2 s overlap; unused keys go after 10 s. All state is class-wide, one per
// runtime. Main thread only.
//
// Encrypted frame:
//   sender client id (16) | key id (i32 LE) | L (u16 LE) | AES.Encrypt output (L)
//   (legacy 32-byte keys: sender | key id | the older CBC form to the end)
// Key block (raw):
//   mode (i32 LE: 1 clear, 0 wrapped) | sender client id (16) | key id (i32 LE)
//   mode 1: key (16)
//   mode 0: n (i32 LE) | n x (recipient client id (16) | raw AES block of the key (16))
// A block or frame from the network must name the sender that the relay tail
// names; one without a tail (local loop-back) must be our own. A key id is
// held at most kKeyIdWindow from the sender's known ids, and keeps the bytes
// that open the sender's frames: a block that named the id first with other
// bytes cannot keep the sender unheard.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/HandlerKey.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "storage/AES.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ClientGUID;
class GUID;
class StreamGUID;

class RelayNodeCrypt {
public:
    using AuthID = KeyExchange::AuthID;
    using Callback = RelayNode::StreamReceiverCallback;

    static constexpr std::size_t kCopyBuffer_bytes = 2048;
    static constexpr std::size_t kFrameHeader_bytes = 16 + 4;
    // The length field and the sealed part pass through the copy buffer.
    static constexpr std::size_t kMaxPlain_bytes = kCopyBuffer_bytes - 2 - AES::Overhead;
    static_assert(kMaxPlain_bytes == 2026);
    static constexpr double kKeySwitchDelay_s = 2.0;
    static constexpr double kKeyMaxIdle_s = 10.0;
    // Announced spectate flags.
    static constexpr std::int32_t AllowSpectate = 2;
    static constexpr std::int32_t PermissionSpectate = 16;
    // Caps the recipients a block may claim against its length.
    static constexpr std::int32_t kMaxBlockRecipients = 4096;

    // What the key update and the block reader need of the active session.
    struct SessionMember {
        ClientGUID* clientID = nullptr;
        std::string accountID;
    };
    struct SessionView {
        std::vector<SessionMember> members;     // the announced member list, this client included
        std::vector<SessionMember> spectators;  // spectator records
        std::optional<std::int32_t> spectate;   // the announced "Spectate" entry, if any
        bool isSpectator = false;               // this client spectates the session
        bool SpectateOpen() const noexcept {
            return spectate && (*spectate & AllowSpectate) && !(*spectate & PermissionSpectate);
        }
    };
    // The active session; none without one.
    using SessionSource = std::function<std::optional<SessionView>()>;

    // Key ids a block may name around the sender's known ones: ids only rise,
    // a few per member change, so this bounds what blocks can make us hold.
    static constexpr std::int32_t kKeyIdWindow = 16;
    // Other bytes announced for a key id before one of them has opened a
    // frame; the one that opens the sender's frames stays.
    static constexpr std::size_t kMaxKeyCandidates = 2;

    struct ClientKey {
        std::int32_t id = 0;
        AES::Key keyBytes;
        double lastUsed = 0;
        // Has opened a frame of its sender: no other bytes are taken for its id.
        bool proven = false;
        std::vector<AES::Key> candidates;
    };
    struct ClientKeys {
        double lastUsed = 0;
        std::map<std::int32_t, ClientKey> allKeys;
        ClientKey* GetKey(std::int32_t id, double now);
        // True when the key is held under the id as its key. Other bytes for
        // an id are kept as a candidate until one opens a frame, never once
        // one has (whoever could publish a block must not swap a member's key).
        bool AddKey(std::int32_t id, const AES::Key& key, double now);
        bool HasKey(const AES::Key& key) const;
        // Whether a block may name the id: within kKeyIdWindow of the highest
        // id that opened a frame, else of the highest held (any id while none is).
        bool Admits(std::int32_t id) const;
    };
    struct KeyCipher {
        AES::Key Key;
        std::unique_ptr<AES::Cipher> Cipher;
        bool Matches(const AES::Key& key) const noexcept { return Cipher && Key.key == key.key; }
    };

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        struct Subscription {
            std::unordered_map<HandlerKey, Callback> byCallback;  // subscriber's key -> decrypting callback
        };
        // Keyed by the identifier objects themselves: a session id change
        // changes their values in place, so the map needs no re-keying.
        std::unordered_map<StreamGUID*, Subscription> delegateMap;
        std::vector<std::uint8_t> copyBuffer = std::vector<std::uint8_t>(kCopyBuffer_bytes);
        StreamGUID* m_keyExchangeStream = nullptr;
        Callback keyReceiver;
        std::unordered_map<GuidData, ClientKeys, GuidDataComparer, GuidDataComparer> m_clientKeys;
        std::optional<AES::Key> currentKey;
        std::int32_t currentKeyID = 0;
        // The client id our current and pending keys were announced under.
        GuidData keyOwner;
        std::vector<std::uint8_t> currentKeyBlock;
        std::optional<AES::Key> newKey;
        std::int32_t newKeyID = 0;
        double keySwitchTime = 0;
        bool currSpectateState = false;
        std::int32_t nextKeyID = 1;
        std::vector<AuthID> currentTargetClients;  // in the order added
        std::unordered_map<GuidData, KeyCipher, GuidDataComparer, GuidDataComparer> clientEncryptors;
        std::unordered_map<GuidData, KeyCipher, GuidDataComparer, GuidDataComparer> clientDecryptors;
        SessionSource sessionSource;
        std::uintptr_t nextCallbackId = 1;
        // Frames PublishRaw dropped because no sender key existed yet; told
        // once when the first goes and once, with the count, when the key comes.
        std::uint64_t m_framesWithoutKey = 0;
    };

    // The active session as the key update reads it; the object layer
    // (NetObjects) installs it when it wakes and resets it when it goes.
    static void SetSessionSource(SessionSource source) { Class().sessionSource = std::move(source); }
    // The stream of a session's key blocks ("KeyExchange" of its id).
    static StreamGUID* KeyExchangeStreamOf(GUID* sessionID);
    static constexpr const char* kKeyExchangeStreamName = "KeyExchange";
    static constexpr const char* kCompatibility = "2.10";

    // Seals payload from its start up to its position and publishes the
    // frame. Without a sender key yet (before the first key update of a
    // session) the frame is dropped and counted.
    static void PublishRaw(StreamGUID* stream, MemoryStream& payload, bool includeOnLan, bool localLoopBack);
    static void Publish(StreamGUID* stream, const NetValue& value, bool includeOnLan);
    static void BeginSubscribe(StreamGUID* stream, const Callback& callback);
    static void EndSubscribe(StreamGUID* stream, const Callback& callback);

    static void SetKeyExchangeStream(StreamGUID* stream);
    static void UpdateAndSendKeys();

    // Hands the recorder our pending and current keys, then every key held.
    static void CaptureCurrentRecordingKeys();
    // A key from outside the key exchange (a played recording). It meets the
    // window key blocks meet: false, and nothing held, for an id far from
    // the sender's known ones.
    static bool InjectKey(const GuidData& sender, const AES::Key& key, std::int32_t id);
    static void InjectLegacyKey(const GuidData& sender, std::span<const std::uint8_t> key32);
    static std::int32_t IDFromLegacyKey(std::span<const std::uint8_t> key32);

    // A frame of plaintext under the current sender key (throws without one,
    // or for a plaintext above kMaxPlain_bytes).
    static std::vector<std::uint8_t> EncryptOneSend(std::span<const std::uint8_t> plain);
    // The plaintext of a frame delivered on stream; none when dropped. Throws
    // when the sealed part does not open.
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> delivered,
                                                            StreamGUID* stream);
    static void OnReceiveKeys(MemoryStream& delivered);
    static void PurgeOldClientKeys();

    // Diagnostics.
    static const ClientKeys* KeysOf(const GuidData& sender);
    static ClassState& Class();

private:
    // The installed source's view; none without a source.
    static std::optional<SessionView> CurrentSession();
    static void CreateNewKey(const SessionView& session, bool spectateOpen, bool sendClearKey);
    // The other members, then the spectators other than this client.
    static std::vector<AuthID> TargetsOf(const SessionView& session);
    static bool TargetsChanged(const SessionView& session);
    // The sender the relay tail names (none: no tail, local loop-back), and
    // whether the bytes after `end` are exactly that tail (or nothing).
    static bool SenderMatches(std::span<const std::uint8_t> delivered, std::size_t end, StreamGUID* stream,
                              const GuidData& claimed);
};

}  // namespace Zorvik
