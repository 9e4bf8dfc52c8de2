#include "recording/RelayRecord.h"

#include <algorithm>

#include "backend/Presence.h"
#include "foundation/DateTime.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "net/transport/RelayNode.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/SessionRecorder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
RelayRecord::State& StateOf() { return Engine::Runtime::Get().Service<RelayRecord::State>(); }

class Recorder final : public SessionRecorder {
public:
    bool IsPlayingRecording() const override { return RelayRecord::IsPlayingRecording(); }
    bool IsMakingRecording() const override { return RelayRecord::IsMakingRecording(); }
    bool IsPlayingRecordingWithEmbeddedAvatars() const override {
        return RelayRecord::IsPlayingRecordingWithEmbeddedAvatars();
    }
    bool cancelRecording() const override { return RelayRecord::cancelRecording(); }
    void AddAccountID(const std::string& accountID, const GuidData& clientID) override {
        RelayRecord::AddAccountID(accountID, clientID);
    }
    void AddRecordableStream(const GuidData& stream) override { RelayRecord::AddRecordableStream(stream); }
    std::optional<std::string> CurrentPlaybackClientVersion() const override {
        return RelayRecord::CurrentPlaybackClientVersion();
    }
};
}  // namespace

RelayRecord::State::State(Engine::Runtime&) {
    RelayNode::RegisterPacketTap(this);
    SessionRecorder::Install(std::make_shared<Recorder>());
    // Nothing subscribes to it: readers take it when they ask, so publishing
    // while this state is being made calls nothing back.
    auto presence = std::make_shared<RecordingPresence>();
    presence->playing = [] { return RelayRecord::IsPlayingRecording(); };
    presence->making = [] { return RelayRecord::IsMakingRecording(); };
    ObjectSync::Publish(std::move(presence));
}

RelayRecord::State::~State() {
    SessionRecorder::Install(nullptr);
    RelayNode::UnregisterPacketTap(this);
}

bool RelayRecord::IsPlayingRecording() { return StateOf().playing; }
bool RelayRecord::IsMakingRecording() { return StateOf().making; }
bool RelayRecord::IsPlayingRecordingWithEmbeddedAvatars() {
    const State& s = StateOf();
    return s.playing && s.embeddedAvatars;
}
void RelayRecord::SetPlayingRecordingWithEmbeddedAvatars(bool embedded) { StateOf().embeddedAvatars = embedded; }
void RelayRecord::SetPlayingRecording(bool playing) { StateOf().playing = playing; }
std::optional<std::string> RelayRecord::CurrentPlaybackClientVersion() {
    const State& state = StateOf();
    return state.playing ? state.playbackClientVersion : std::nullopt;
}
void RelayRecord::SetCurrentPlaybackClientVersion(std::optional<std::string> version) {
    StateOf().playbackClientVersion = std::move(version);
}
void RelayRecord::SetMakingRecording(bool making) {
    State& state = StateOf();
    const bool started = making && !state.making;
    state.making = making;
    if (started) {
        OnRecordingStarted event;
        EventHandlers::Send(nullptr, event);
    }
}

bool RelayRecord::cancelRecording() { return StateOf().cancelRecording; }

void RelayRecord::SetCancelRecording(bool cancelled) { StateOf().cancelRecording = cancelled; }

void RelayRecord::AddRecordableStream(const GuidData& stream) { StateOf().recordable.insert(stream); }

bool RelayRecord::IsRecordable(const GuidData& stream) { return StateOf().recordable.count(stream) != 0; }

void RelayRecord::State::AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) {
    if (!making || playing || !recordable.count(stream)) return;
    packets.push_back({DateTime::Now().Ticks(), std::vector<std::uint8_t>(packet.begin(), packet.end())});
}

const std::vector<RelayRecord::PacketEntry>& RelayRecord::RecordedPackets() { return StateOf().packets; }

void RelayRecord::AddAccountID(const std::string& accountID, const GuidData& clientID) {
    State& s = StateOf();
    if (!s.making) return;
    if (std::find(s.accountIDs.begin(), s.accountIDs.end(), accountID) == s.accountIDs.end())
        s.accountIDs.push_back(accountID);
    if (!s.recordingClientIDs.count(clientID)) s.recordingClientIDs.emplace(clientID, GuidData{static_cast<std::uint64_t>(StrongRandom::GetLong()),
                                                        static_cast<std::uint64_t>(StrongRandom::GetLong())});
}

const GuidData* RelayRecord::RecordingClientID(const GuidData& clientID) {
    const State& s = StateOf();
    auto it = s.recordingClientIDs.find(clientID);
    return it == s.recordingClientIDs.end() ? nullptr : &it->second;
}

void RelayRecord::State::AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) {
    constexpr std::size_t kLegacyKey_bytes = 32;
    if (!making || key.size() == kLegacyKey_bytes) return;
    auto& keys = clientKeys[sender];
    if (keys.count(keyID)) return;
    keys.emplace(keyID, std::vector<std::uint8_t>(key.begin(), key.end()));
    Engine::Debug::Log("Added key ");
}

const std::vector<std::uint8_t>* RelayRecord::ClientKey(const GuidData& sender, std::int32_t keyID) {
    const State& s = StateOf();
    auto it = s.clientKeys.find(sender);
    if (it == s.clientKeys.end()) return nullptr;
    auto k = it->second.find(keyID);
    return k == it->second.end() ? nullptr : &k->second;
}

void RelayRecord::ClearRecordedPackets() {
    State& s = StateOf();
    s.packets.clear();
}

}  // namespace Zorvik
