/*
 * Seals outgoing stream data with this client's sender key, opens what other clients sent, and
 * makes, announces and collects the keys for both. UpdateAndSendKeys drives the key side and has
 * to run repeatedly: it promotes a pending key, replaces keys through CreateNewKey, republishes
 * the key block and purges idle keys. Blocks arrive in OnReceiveKeys, which fills the m_clientKeys
 * tables; Decrypt looks up a frame's sender and key id there, and a successful opening settles
 * which bytes an id keeps. No blocks flow until SetKeyExchangeStream has set a stream.
 */
#include "net/transport/RelayNodeCrypt.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "foundation/GUID.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

constexpr std::size_t kIdSize = 16;
constexpr std::size_t kKeySize = 16;

// One clock for lastUsed, keySwitchTime and the purge cutoff, which are compared with one another.
double Now() { return Engine::Time::realtimeSinceStartup(); }

GuidData MyValues() { return MyClientID()->GetValues(); }

// The recorder keeps the keys that open what it records.
void AddRecordingKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) {
    // A key passed while no tap is registered goes nowhere; CaptureCurrentRecordingKeys can hand
    // it over later as long as it is still held.
    if (RelayPacketTap* tap = RelayNode::PacketTap()) tap->AddClientKey(sender, key, keyID);
}

GuidData ValuesOf(const ClientGUID* id) { return id ? id->GetValues() : GuidData{}; }

bool SameAuth(const RelayNodeCrypt::AuthID& a, const RelayNodeCrypt::AuthID& b) {
    return KeyExchange::ClientKeyComparer{}(a, b);
}

// Callers must handle null: CreateNewKey throws when it has recipients to wrap for, OnReceiveKeys
// drops the block.
KeyExchange* Exchange() { return KeyExchange::exists() ? KeyExchange::instance() : nullptr; }

}  // namespace

RelayNodeCrypt::ClassState& RelayNodeCrypt::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// ---------------------------------------------------------------- key tables

RelayNodeCrypt::ClientKey* RelayNodeCrypt::ClientKeys::GetKey(std::int32_t id, double now) {
    // The table is stamped even when the id turns out to be unknown, so a sender whose frames
    // arrive ahead of their key keeps its table through PurgeOldClientKeys.
    lastUsed = now;
    const auto it = allKeys.find(id);
    if (it == allKeys.end()) return nullptr;
    it->second.lastUsed = now;
    return &it->second;
}

// Say id 7 is announced with bytes A, then B, C and D before any frame has opened: A is the key, B
// and C wait as candidates, D is dropped because kMaxKeyCandidates is 2. If B then opens a frame,
// Decrypt makes it the key and discards the rest.
bool RelayNodeCrypt::ClientKeys::AddKey(std::int32_t id, const AES::Key& key, double now) {
    lastUsed = now;
    auto it = allKeys.find(id);
    if (it == allKeys.end()) {
        allKeys.emplace(id, ClientKey{id, key, now});
        return true;
    }
    ClientKey& held = it->second;
    held.lastUsed = now;
    // Blocks are republished on every update, so this is the usual path; the stamp above is what
    // keeps an announced but silent sender's key from being purged.
    if (held.keyBytes.key == key.key) return true;
    // A key that opened frames keeps its id; before that, whoever announced
    // first need not be the sender, so the sender's own bytes wait beside.
    if (held.proven) return false;
    const bool known = std::any_of(held.candidates.begin(), held.candidates.end(),
                                   [&](const AES::Key& k) { return k.key == key.key; });
    if (!known && held.candidates.size() < kMaxKeyCandidates) held.candidates.push_back(key);
    return false;
}

bool RelayNodeCrypt::ClientKeys::Admits(std::int32_t id) const {
    if (allKeys.empty()) return true;
    std::optional<std::int32_t> reference;
    // Proven keys take precedence so that mere announcements cannot move the window: with id 3
    // proven and id 9 only announced, the reference stays 3.
    for (const auto& [keyId, key] : allKeys)
        if (key.proven) reference = keyId;  // ascending: the last is the highest
    if (!reference) reference = allKeys.rbegin()->first;
    // Widened to 64 bits because the id comes off the network and the difference of two 32-bit ids
    // can overflow. With reference 5, ids -11 to 21 pass and 22 is refused.
    const std::int64_t distance = static_cast<std::int64_t>(id) - *reference;
    return distance <= kKeyIdWindow && distance >= -kKeyIdWindow;
}

bool RelayNodeCrypt::ClientKeys::HasKey(const AES::Key& key) const {
    for (const auto& [id, k] : allKeys)
        if (k.keyBytes.key == key.key) return true;
    return false;
}

// The pointer is into the class-wide map and dies when PurgeOldClientKeys erases that sender, so
// it must not be kept across updates.
const RelayNodeCrypt::ClientKeys* RelayNodeCrypt::KeysOf(const GuidData& sender) {
    const auto& keys = Class().m_clientKeys;
    const auto it = keys.find(sender);
    return it == keys.end() ? nullptr : &it->second;
}

// Meant for a tap registered after keys were already announced, since AddRecordingKey reaches only
// the tap present at that moment. Our own keys also sit in m_clientKeys, so the tap can be given
// the same key twice.
void RelayNodeCrypt::CaptureCurrentRecordingKeys() {
    const ClassState& s = Class();
    const GuidData me = MyValues();
    if (s.newKey) AddRecordingKey(me, s.newKey->key, s.newKeyID);
    if (s.currentKey) AddRecordingKey(me, s.currentKey->key, s.currentKeyID);
    for (const auto& [sender, table] : s.m_clientKeys)
        for (const auto& [id, key] : table.allKeys) AddRecordingKey(sender, key.keyBytes.key, id);
}

bool RelayNodeCrypt::InjectKey(const GuidData& sender, const AES::Key& key, std::int32_t id) {
    auto& keys = Class().m_clientKeys;
    // Looked up with find first because keys[sender] would leave an empty table behind for a
    // refused id. A sender without a table may start at any id.
    if (const auto table = keys.find(sender); table != keys.end() && !table->second.Admits(id)) return false;
    return keys[sender].AddKey(id, key, Now());
}

std::int32_t RelayNodeCrypt::IDFromLegacyKey(std::span<const std::uint8_t> key32) {
    // The id is the key's first four bytes, so anything shorter has none to give.
    if (key32.size() < 4) throw std::invalid_argument("legacy key of " + std::to_string(key32.size()) + " bytes");
    return ByteCursor(key32).Int32();
}

void RelayNodeCrypt::InjectLegacyKey(const GuidData& sender, std::span<const std::uint8_t> key32) {
    if (key32.size() != 32) throw std::invalid_argument("legacy key of " + std::to_string(key32.size()) + " bytes");
    InjectKey(sender, AES::Key(std::vector<std::uint8_t>(key32.begin(), key32.end())), IDFromLegacyKey(key32));
}

// ---------------------------------------------------------------- frames

std::vector<std::uint8_t> RelayNodeCrypt::EncryptOneSend(std::span<const std::uint8_t> plain) {
    ClassState& s = Class();
    if (!s.currentKey) throw std::runtime_error("RelayNodeCrypt: no sender key yet");
    // The limit makes the largest frame fit copyBuffer exactly: 2026 bytes of plaintext, 20 of AES
    // overhead and 2 of length are 2048. The memcpy below has no check of its own and relies on
    // this one.
    if (plain.size() > kMaxPlain_bytes)
        throw std::length_error("RelayNodeCrypt: plaintext of " + std::to_string(plain.size()) + " bytes");
    const GuidData me = MyValues();
    std::vector<std::uint8_t> frame;
    // For 100 bytes of plaintext this reserves 20 + 2 + 100 + 20 = 142 bytes, so the appends below
    // need no reallocation.
    frame.reserve(kFrameHeader_bytes + 2 + plain.size() + AES::Overhead);
    AppendId(frame, me);
    AppendInt32(frame, s.currentKeyID);

    KeyCipher& enc = s.clientEncryptors[me];
    std::vector<std::uint8_t> sealed;
    // The cipher object is reused while the key stays the same; after a key switch the bytes
    // differ and a new one is set up.
    if (enc.Matches(*s.currentKey)) {
        sealed = AES::Encrypt(plain, *enc.Cipher);
    } else {
        enc.Key = *s.currentKey;
        // Matches is false without a Cipher, so if the call below throws, the new Key is not left
        // paired with the old key's cipher.
        enc.Cipher.reset();
        sealed = AES::Encrypt(plain, enc.Key, enc.Cipher);
    }
    // Length field and sealed part go through the one copy buffer.
    const std::size_t total = 2 + sealed.size();
    // Low byte first, as Decrypt reads it: a sealed size of 320 is stored as 0x40, 0x01.
    s.copyBuffer[0] = static_cast<std::uint8_t>(sealed.size());
    s.copyBuffer[1] = static_cast<std::uint8_t>(sealed.size() >> 8);
    std::memcpy(s.copyBuffer.data() + 2, sealed.data(), sealed.size());
    frame.insert(frame.end(), s.copyBuffer.begin(), s.copyBuffer.begin() + static_cast<std::ptrdiff_t>(total));
    return frame;
}

// The caller must pass an end no greater than delivered.size(), or the unsigned subtraction wraps.
// Nothing after end means local loop-back, where only our own id is accepted; otherwise exactly
// one data tail must follow, naming both this stream and the claimed sender. A null stream
// therefore accepts loop-back only.
bool RelayNodeCrypt::SenderMatches(std::span<const std::uint8_t> delivered, std::size_t end, StreamGUID* stream,
                                   const GuidData& claimed) {
    // Played-back packets are checked too: the recorder took them before any
    // receiver did, and a recording keeps each packet's tail, remapped as the
    // ids in the frame are.
    const std::size_t rest = delivered.size() - end;
    if (rest == 0) return claimed == MyValues();
    if (rest != RelayPackets::kDataTailSize || !stream) return false;
    const auto tail = RelayPackets::ReadDataTail(delivered);
    const auto trailer = RelayPackets::ReadTrailer(delivered);
    if (!tail || !trailer || trailer->type != RelayPacketType::Data || tail->first != stream->Bytes()) return false;
    return GUID::ArrayToVals(tail->second, 0) == claimed;
}

std::optional<std::vector<std::uint8_t>> RelayNodeCrypt::Decrypt(std::span<const std::uint8_t> delivered,
                                                                 StreamGUID* stream) {
    ClassState& s = Class();
    ByteCursor c(delivered);
    const GuidData sender = c.Guid();
    const std::int32_t keyId = c.Int32();
    // The cursor is checked once after both reads; a frame too short for its header is dropped
    // without an exception.
    if (!c.ok()) return std::nullopt;
    const auto table = s.m_clientKeys.find(sender);
    if (table == s.m_clientKeys.end()) return std::nullopt;
    ClientKey* key = table->second.GetKey(keyId, Now());
    if (!key) return std::nullopt;

    if (key->keyBytes.IsLegacy()) {
        std::span<const std::uint8_t> rest = delivered.subspan(c.position());
        // This form has no length field, so the end of the ciphertext is worked out from the tail:
        // with at least a tail's worth of bytes left, the last kDataTailSize must be a valid tail
        // and are cut off before decrypting. Fewer bytes can only be loop-back.
        if (rest.size() >= RelayPackets::kDataTailSize) {
            if (!SenderMatches(delivered, delivered.size() - RelayPackets::kDataTailSize, stream, sender))
                return std::nullopt;
            rest = rest.first(rest.size() - RelayPackets::kDataTailSize);
        } else if (!SenderMatches(delivered, delivered.size(), stream, sender)) {
            return std::nullopt;
        }
        return AES::Decrypt_LegacyAES(rest, key->keyBytes.key);
    }
    const std::uint16_t length = c.UInt16();
    // Sealed data is never shorter than the AES overhead, so a smaller length is dropped here
    // rather than thrown on by the cipher.
    if (!c.ok() || length < AES::Overhead) return std::nullopt;
    const std::span<const std::uint8_t> sealed = c.Bytes(length);
    if (!c.ok()) return std::nullopt;
    // Checked before anything is opened, so a frame whose tail names another client neither proves
    // a key nor promotes a candidate.
    if (!SenderMatches(delivered, c.position(), stream, sender)) return std::nullopt;

    KeyCipher& dec = s.clientDecryptors[sender];
    std::vector<std::uint8_t> plain;
    try {
        if (dec.Matches(key->keyBytes)) {
            plain = AES::Decrypt(sealed, *dec.Cipher);
        } else {
            dec.Key = key->keyBytes;
            dec.Cipher.reset();
            plain = AES::Decrypt(sealed, dec.Key, dec.Cipher);
        }
    } catch (const std::exception&) {
        // Other bytes announced for this id: the sender's own opens its frames.
        for (std::size_t i = 0; i < key->candidates.size(); ++i) {
            std::unique_ptr<AES::Cipher> cipher;
            try {
                plain = AES::Decrypt(sealed, key->candidates[i], cipher);
            } catch (const std::exception&) {
                continue;
            }
            key->keyBytes = key->candidates[i];
            key->proven = true;
            key->candidates.clear();
            dec.Key = key->keyBytes;
            dec.Cipher = std::move(cipher);
            // AddKey returned false when these bytes were announced, so the recorder was not given
            // them then; it learns them now that they have replaced the first ones under this id.
            AddRecordingKey(sender, key->keyBytes.key, keyId);
            return plain;
        }
        // Rethrows the first failure, not a candidate's: the inner handlers have finished by now.
        // Through BeginSubscribe's wrapper it travels on to whoever delivered the frame.
        throw;
    }
    // From here on AddKey refuses other bytes for this id, and Admits can use the id as its
    // reference.
    key->proven = true;
    key->candidates.clear();
    return plain;
}

void RelayNodeCrypt::PublishRaw(StreamGUID* stream, MemoryStream& payload, bool includeOnLan, bool localLoopBack) {
    ClassState& s = Class();
    if (!s.currentKey) {
        // Three frames published too early give one warning and later one log line with the count
        // 3. The reset below lets another spell without a key warn again.
        if (s.m_framesWithoutKey++ == 0)
            Engine::Debug::LogWarning("RelayNodeCrypt: no sender key yet; frames are dropped until there is one");
        return;
    }
    if (s.m_framesWithoutKey > 0) {
        Engine::Debug::Log("RelayNodeCrypt: " + std::to_string(s.m_framesWithoutKey) +
                           " frame(s) dropped before the sender key");
        s.m_framesWithoutKey = 0;
    }
    const auto bytes = payload.GetBuffer();
    // Only bytes before the position count as payload, capped at the buffer in case the position
    // lies beyond its end.
    const std::size_t end = payload.Position() < bytes.size() ? payload.Position() : bytes.size();
    MemoryStream frame(EncryptOneSend(bytes.first(end)));
    frame.SetPosition(frame.Length());
    RelayNode::PublishRaw(stream, frame, includeOnLan, localLoopBack);
}

void RelayNodeCrypt::Publish(StreamGUID* stream, const NetValue& value, bool includeOnLan) {
    MemoryStream payload;
    NetSerialize::Serialize(payload, value);
    PublishRaw(stream, payload, includeOnLan, true);
}

void RelayNodeCrypt::BeginSubscribe(StreamGUID* stream, const Callback& callback) {
    if (!stream) throw std::invalid_argument("stream");
    ClassState& s = Class();
    auto& sub = s.delegateMap[stream];
    // Subscribing the same callback twice to one stream is a no-op; a second wrapper would deliver
    // each message twice and EndSubscribe could remove only one.
    if (sub.byCallback.count(callback.key())) return;
    // RelayNode sees the wrapper, not the subscriber's callback, so each wrapper needs a key of
    // its own. Numbers start at 1 because keyReceiver uses 0. The stream pointer is captured as it
    // is and must outlive the subscription.
    const Callback decrypting(HandlerKey(&s, s.nextCallbackId++), [stream, callback](MemoryStream& delivered) {
        auto plain = Decrypt(delivered.GetBuffer(), stream);
        if (!plain) return;
        MemoryStream out(std::move(*plain));
        callback(out);
    });
    sub.byCallback.emplace(callback.key(), decrypting);
    RelayNode::BeginSubscribe(stream, decrypting);
}

void RelayNodeCrypt::EndSubscribe(StreamGUID* stream, const Callback& callback) {
    ClassState& s = Class();
    const auto it = s.delegateMap.find(stream);
    if (it == s.delegateMap.end()) return;
    const auto entry = it->second.byCallback.find(callback.key());
    if (entry == it->second.byCallback.end()) return;
    // Comes before the erase because entry holds the wrapper that RelayNode needs to identify the
    // subscription.
    RelayNode::EndSubscribe(stream, entry->second);
    it->second.byCallback.erase(entry);
    if (it->second.byCallback.empty()) s.delegateMap.erase(it);
}

// ---------------------------------------------------------------- key blocks

void RelayNodeCrypt::SetKeyExchangeStream(StreamGUID* stream) {
    ClassState& s = Class();
    if (stream == s.m_keyExchangeStream) return;
    // Built once and kept, since the same callback has to be presented again to unsubscribe.
    if (!s.keyReceiver) s.keyReceiver = Callback(HandlerKey(&s, 0), [](MemoryStream& m) { OnReceiveKeys(m); });
    if (s.m_keyExchangeStream) RelayNode::EndSubscribe(s.m_keyExchangeStream, s.keyReceiver);
    // Set before subscribing because OnReceiveKeys checks a block's tail against this member. Null
    // just detaches from the old stream; keys already held stay.
    s.m_keyExchangeStream = stream;
    if (stream) RelayNode::BeginSubscribe(stream, s.keyReceiver);
}

StreamGUID* RelayNodeCrypt::KeyExchangeStreamOf(GUID* sessionID) {
    if (!sessionID) return nullptr;
    return StreamGUID::Get(sessionID, kKeyExchangeStreamName, kCompatibility);
}

std::optional<RelayNodeCrypt::SessionView> RelayNodeCrypt::CurrentSession() {
    const ClassState& s = Class();
    if (s.sessionSource) return s.sessionSource();
    return std::nullopt;
}

std::vector<RelayNodeCrypt::AuthID> RelayNodeCrypt::TargetsOf(const SessionView& session) {
    const GuidData me = MyValues();
    std::vector<AuthID> targets;
    for (const SessionMember& m : session.members)
        if (ValuesOf(m.clientID) != me) targets.push_back(KeyExchange::MakeAuthID(m.clientID, m.accountID));
    for (const SessionMember& m : session.spectators)
        if (ValuesOf(m.clientID) != me) targets.push_back(KeyExchange::MakeAuthID(m.clientID, m.accountID));
    return targets;
}

// Compared as the recipients the next key would have: a member list that
// lacks this client (it changed its id) must not make a new key every update.
bool RelayNodeCrypt::TargetsChanged(const SessionView& session) {
    const ClassState& s = Class();
    const std::vector<AuthID> targets = TargetsOf(session);
    // Order does not matter: A, B against B, A is no change. Equal sizes plus every current target
    // being listed stand in for a full set comparison.
    if (targets.size() != s.currentTargetClients.size()) return true;
    for (const AuthID& id : targets) {
        bool listed = false;
        for (const AuthID& t : s.currentTargetClients) listed = listed || SameAuth(t, id);
        if (!listed) return true;
    }
    return false;
}

void RelayNodeCrypt::CreateNewKey(const SessionView& session, bool spectateOpen, bool sendClearKey) {
    ClassState& s = Class();
    const GuidData me = MyValues();
    s.currentTargetClients = TargetsOf(session);

    const bool clear = spectateOpen || sendClearKey;
    KeyExchange* exchange = Exchange();
    // Checked before any state changes: a key nobody can unwrap is no key.
    if (!clear && !s.currentTargetClients.empty() && !exchange)
        throw std::runtime_error("RelayNodeCrypt: no key exchange to wrap keys with");

    const AES::Key key = AES::GenerateKey();
    // Ids keep rising for the life of the runtime, also after our client id changes, so a number
    // is not reused for different bytes.
    const std::int32_t id = s.nextKeyID++;
    const double now = Now();
    if (s.currentKey) {
        // Only the first pending key sets the deadline. With a key made at 10.0 s and another at
        // 11.5 s, the second replaces the first but the switch still comes at 12.0 s, so a steady
        // run of member changes cannot put it off forever.
        if (!s.newKey) s.keySwitchTime = now + kKeySwitchDelay_s;
        s.newKey = key;
        s.newKeyID = id;
    } else {
        s.currentKey = key;
        s.currentKeyID = id;
    }
    s.keyOwner = me;
    s.m_clientKeys[me].AddKey(id, key, now);
    // A block naming this id with other bytes can then neither replace the key nor add candidates.
    s.m_clientKeys[me].allKeys.at(id).proven = true;  // ours
    AddRecordingKey(me, key.key, id);

    // For three recipients the wrapped block is 4 + 16 + 4 + 4 + 3 * 32 = 124 bytes; a clear block
    // is 4 + 16 + 4 + 16 = 40. OnReceiveKeys reads the same order, so both must change together.
    std::vector<std::uint8_t> block;
    AppendInt32(block, clear ? 1 : 0);
    AppendId(block, me);
    AppendInt32(block, id);
    if (clear) {
        block.insert(block.end(), key.key.begin(), key.key.end());
    } else {
        AppendInt32(block, static_cast<std::int32_t>(s.currentTargetClients.size()));
        for (const AuthID& target : s.currentTargetClients) {
            AppendId(block, ValuesOf(target.clientID));
            const auto wrapped = AES::EncryptKeyRaw(key, exchange->GetTransmissionSendKey(target));
            block.insert(block.end(), wrapped.begin(), wrapped.end());
        }
    }
    s.currentKeyBlock = std::move(block);
}

void RelayNodeCrypt::UpdateAndSendKeys() {
    ClassState& s = Class();
    const std::optional<SessionView> session = CurrentSession();
    if (!session) return;
    const double now = Now();
    // Our id changed: receivers know our keys under the old one and our
    // block names it. Start over with a key announced under the new id, in
    // use at once, since frames under the new id open with no older key.
    if (s.currentKey && s.keyOwner != MyValues()) {
        s.currentKey.reset();
        s.currentKeyID = 0;
        s.newKey.reset();
        s.newKeyID = 0;
        s.currentKeyBlock.clear();
        s.currentTargetClients.clear();
        s.currSpectateState = false;  // as for the very first key
    }
    // Done before any new key is made: CreateNewKey would otherwise overwrite a pending key that
    // is already due, and the old one would stay in use longer.
    if (s.newKey && s.keySwitchTime <= now) {
        s.currentKey = s.newKey;
        s.currentKeyID = s.newKeyID;
        s.newKey.reset();
        s.newKeyID = 0;
    }
    if (session->isSpectator) return;
    const bool spectateOpen = session->SpectateOpen();
    if (!s.currentKey) {
        // The first key goes out wrapped even if the session is open to spectators.
        // currSpectateState is still false then, so the next update sees the difference and makes
        // a key that is announced in clear.
        CreateNewKey(*session, false, false);
    } else if (spectateOpen != s.currSpectateState) {
        s.currSpectateState = spectateOpen;
        CreateNewKey(*session, spectateOpen, false);
    } else if (TargetsChanged(*session)) {
        CreateNewKey(*session, spectateOpen, false);
    }
    // Sent on every update, not only after a change, so a recipient that missed a block or joined
    // the stream late gets the next one.
    if ((!s.currentTargetClients.empty() || !session->spectators.empty()) && s.m_keyExchangeStream) {
        MemoryStream block(s.currentKeyBlock);
        block.SetPosition(block.Length());
        RelayNode::PublishRaw(s.m_keyExchangeStream, block, true, true);
    }
    PurgeOldClientKeys();
}

void RelayNodeCrypt::OnReceiveKeys(MemoryStream& delivered) {
    ClassState& s = Class();
    const auto bytes = delivered.GetBuffer();
    ByteCursor c(bytes);
    const std::int32_t mode = c.Int32();
    if (!c.ok() || (mode != 0 && mode != 1)) return;
    const GuidData sender = c.Guid();
    const std::int32_t keyId = c.Int32();
    if (!c.ok()) return;
    const GuidData me = MyValues();
    const std::optional<SessionView> session = CurrentSession();

    auto findMember = [&](const std::vector<SessionMember>& list) -> std::optional<AuthID> {
        std::optional<AuthID> found;
        // Should two entries carry the sender's id, the last one wins.
        for (const SessionMember& m : list)
            if (ValuesOf(m.clientID) == sender) found = KeyExchange::MakeAuthID(m.clientID, m.accountID);
        return found;
    };

    AES::Key key;
    if (mode == 1) {
        const std::span<const std::uint8_t> clear = c.Bytes(kKeySize);
        if (!c.ok()) return;
        if (!SenderMatches(bytes, c.position(), s.m_keyExchangeStream, sender)) return;
        // A key in clear only while the session is announced open, and only
        // from one of its members (our own block comes back by loop-back).
        if (sender != me && (!session || !session->SpectateOpen() || !findMember(session->members))) return;
        key = AES::Key(std::vector<std::uint8_t>(clear.begin(), clear.end()));
    } else {
        const std::int32_t n = c.Int32();
        if (!c.ok() || n < 0 || n > kMaxBlockRecipients) return;
        // Rejects a count the block cannot hold before looping: n = 2 needs 64 bytes. The cap on n
        // above also keeps the product far from overflowing.
        if (c.remaining() < static_cast<std::size_t>(n) * (kIdSize + kKeySize)) return;
        std::optional<std::span<const std::uint8_t>> mine;
        // Runs to the end even after our entry is found, because SenderMatches needs the cursor
        // just past the list. The first entry naming us is the one used.
        for (std::int32_t i = 0; i < n; ++i) {
            const GuidData recipient = c.Guid();
            const std::span<const std::uint8_t> wrapped = c.Bytes(kKeySize);
            if (!mine && recipient == me) mine = wrapped;
        }
        if (!SenderMatches(bytes, c.position(), s.m_keyExchangeStream, sender)) return;
        // The sender among our targets, else among the session's announced
        // members (a spectator keeps no targets of its own).
        std::optional<AuthID> from;
        for (const AuthID& t : s.currentTargetClients)
            if (ValuesOf(t.clientID) == sender) from = t;
        if (!from && session) from = findMember(session->members);
        if (!from || !mine) return;
        KeyExchange* exchange = Exchange();
        if (!exchange) return;
        // The exchange may have no key for this peer yet; the block is then dropped, and a
        // republished one can succeed later.
        const std::optional<AES::Key> receiveKey = exchange->GetTransmissionReceiveKey(*from);
        if (!receiveKey) return;
        key = AES::DecryptKeyRaw(*mine, *receiveKey);
    }
    if (sender != me) {
        // Ids far from the sender's known ones are no key it could be using.
        const auto table = s.m_clientKeys.find(sender);
        // Tested before the [] below; a sender not yet in the map is let through and gets its
        // table there.
        if (table != s.m_clientKeys.end() && !table->second.Admits(keyId)) return;
    }
    // Bytes that only became a candidate return false and are not recorded here; Decrypt reports
    // them if they open a frame.
    if (s.m_clientKeys[sender].AddKey(keyId, key, Now())) AddRecordingKey(sender, key.key, keyId);
}

void RelayNodeCrypt::PurgeOldClientKeys() {
    // During playback nothing is purged, however long a key goes unused.
    if (RelayNode::IsPlayingRecording()) return;
    ClassState& s = Class();
    const double cutoff = Now() - kKeyMaxIdle_s;
    for (auto it = s.m_clientKeys.begin(); it != s.m_clientKeys.end();) {
        // GetKey and AddKey stamp the table whenever they stamp a key, so a table this old holds
        // no fresher key and can go whole.
        if (it->second.lastUsed < cutoff) {
            it = s.m_clientKeys.erase(it);
            continue;
        }
        auto& keys = it->second.allKeys;
        // With Now() at 100 the cutoff is 90: a key last used at 89 goes, one used at 90 stays.
        // Stepping through erase's return value keeps the iterator valid.
        for (auto k = keys.begin(); k != keys.end();) k = k->second.lastUsed < cutoff ? keys.erase(k) : std::next(k);
        ++it;
    }
}

}  // namespace Zorvik
