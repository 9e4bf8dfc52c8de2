/*
 * Records the relay traffic of one live session into a file, from the wait before its countdown to
 * the closing. A start runs as a coroutine on the recorder component: it waits for names and relay
 * traffic, makes fresh ids, sits out the countdown, then creates the file. The relay client
 * meanwhile hands packets and sender keys to the State, which writes or keeps them for clients
 * marked as seen and holds other clients' keys back. The coroutine, the tap and the static calls
 * share that one State, so a task checks its generation after a wait before it touches the
 * recording. EndRecording finishes a recording and also runs at the head of a new start; Update
 * calls it when the session is left or the library is full.
 */
#include "recording/RelayRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/Analytics.h"
#include "backend/Presence.h"
#include "experiences/ExperienceLibrary.h"
#include "facts/ARSources.h"
#include "facts/BodySources.h"
#include "facts/LibrarySources.h"
#include "facts/MenuSources.h"
#include "facts/PlacesSources.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "foundation/StringHashExtensions.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "foundation/GUIDS.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "recording/RelaySessionPlayback.h"
#include "recording/ReplayFile.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/Notifications.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RelayRecord, "Zorvik.RelayRecord");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {
RelayRecord::State& StateOf() { return Engine::Runtime::Get().Service<RelayRecord::State>(); }

// The nonce of every recording client id.
constexpr std::string_view kRecordingClientNonce = "SessionRecording";

// Holds no state of its own: each call goes on to the static function of the same name, which
// looks the State up again.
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

void Notify(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(NotificationParams(text));
}

// The upper half of v1 as eight hex digits, for log lines: 0x0123456789ABCDEF gives "01234567".
// The ninth char is the terminator.
std::string ShortId(const GuidData& id) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(id.v1 >> 32));
    return text;
}

// The local date and time as the device's general format writes it
// ("12/30/2026 3:04:05 AM"), made safe for a file name: "/" -> "-", ":" ->
// "_", " " -> "-".
std::string FileDate(const DateTime& local) {
    using namespace std::chrono;
    // The chrono calendar types count from the Unix epoch, so the ticks are shifted there first.
    // The value is already local and is split as it stands, with no zone conversion; fractions of
    // a second are dropped.
    const std::int64_t ticks = local.Ticks() - DateTime::kUnixEpochTicks;
    const sys_seconds t{seconds{ticks / DateTime::kTicksPerSecond}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    const int h24 = static_cast<int>(hms.hours().count());
    // Hours 0 and 12 both show as 12, and 15 shows as 3; the AM or PM at the end tells them apart.
    const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
    char text[64];
    // Minutes and seconds are padded to two digits, the other numbers are not: 3:04:05 in the
    // morning of 30 December 2026 gives "12-30-2026-3_04_05-AM".
    std::snprintf(text, sizeof text, "%u-%u-%d-%d_%02d_%02d-%s", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), h12,
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  h24 < 12 ? "AM" : "PM");
    return text;
}

// Without an experience library nothing counts as loading, so the coroutines that wait on this go
// straight on.
bool ExperienceLoading() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); }

// The live client id in a data packet's tail, or none for a packet shorter than its tail.
std::optional<GuidData> TailSender(std::span<const std::uint8_t> packet) {
    const auto tail = RelayPackets::ReadDataTail(packet);
    if (!tail) return std::nullopt;
    // The sender is the first id in the second part of the tail; what follows it is not read.
    return ByteCursor(tail->second).Guid();
}

}  // namespace

// ---------------------------------------------------------------- state

RelayRecord::State::State(Engine::Runtime&) {
    RelayNode::RegisterPacketTap(this);
    SessionRecorder::Install(std::make_shared<Recorder>());
    // Streams marked before this recorder existed.
    for (const GuidData& stream : SessionRecorder::MarkedStreams()) AddRecordable(stream);
    // The recordable map is keyed by id value, so a change of values would leave streams under
    // stale keys.
    GUID::AddOnGuidChanged(MakeHandler(this, &State::RebuildRecordable));
    // Nothing subscribes to it: readers take it when they ask, so publishing
    // while this state is being made calls nothing back.
    auto presence = std::make_shared<RecordingPresence>();
    presence->playing = [] { return RelayRecord::IsPlayingRecording(); };
    presence->making = [] { return RelayRecord::IsMakingRecording(); };
    ObjectSync::Publish(std::move(presence));
}

RelayRecord::State::~State() {
    // An exception leaving a destructor would end the process. It is swallowed here so that the
    // steps below still run and the tap does not stay registered for a dead object.
    try {
        GUID::RemoveOnGuidChanged(MakeHandler(this, &State::RebuildRecordable));
    } catch (...) {
    }
    m_currentRecording.reset();
    SessionRecorder::Install(nullptr);
    RelayNode::UnregisterPacketTap(this);
}

void RelayRecord::State::RebuildRecordable() {
    // The list of identifiers is what lasts; the map is derived from it. If two identifiers have
    // come to hold the same value, the later one in the list takes the entry.
    recordable.clear();
    for (GUID* stream : recordableStreams) recordable[stream->GetValues()] = stream;
}

// ---------------------------------------------------------------- queries

bool RelayRecord::State::IsPlayingRecording() const { return playback != nullptr; }
bool RelayRecord::IsPlayingRecording() { return StateOf().IsPlayingRecording(); }
// True from the start of the recording task on, thus also during the waits and the countdown, when
// no file exists yet.
bool RelayRecord::IsMakingRecording() { return StateOf().making; }
bool RelayRecord::IsPlayingRecordingWithEmbeddedAvatars() {
    const State& s = StateOf();
    return s.playback && s.playback->recordingHasEmbeddedAvatars;
}
std::optional<std::string> RelayRecord::CurrentPlaybackClientVersion() {
    const State& state = StateOf();
    if (state.playback) return state.playback->OrbiqClientVersion;
    return std::nullopt;
}
// The flag outlives the recording it was set for: EndRecording leaves it alone, and the next start
// clears it.
bool RelayRecord::cancelRecording() { return StateOf().cancelRecording; }
void RelayRecord::MarkRecordingCancelled() { StateOf().cancelRecording = true; }
bool RelayRecord::AutoStopRecordingOnCloudStorageLimit() { return StateOf().autoStop; }
void RelayRecord::SetAutoStopRecordingOnCloudStorageLimit(bool on) { StateOf().autoStop = on; }
RelayRecord::ReplayFile* RelayRecord::currentRecording() { return StateOf().m_currentRecording.get(); }
DateTime RelayRecord::RecordingStartTime() {
    const ReplayFile* file = currentRecording();
    return file ? file->m_recordingStartTime : DateTime();
}
std::string RelayRecord::PreviewPictureFileId() { return StateOf().PreviewPictureFileId; }

// ---------------------------------------------------------------- streams

void RelayRecord::AddRecordableStream(const GuidData& stream) { StateOf().AddRecordable(stream); }

void RelayRecord::State::AddRecordable(const GuidData& stream) {
    // A stream marked twice is kept once, so the list does not grow with repeated marks.
    if (recordable.count(stream)) return;
    // The caller made the stream's id: this finds it.
    GUID* id = GUIDS<StreamGUID>::Get(stream);
    recordableStreams.push_back(id);
    recordable.emplace(stream, id);
}

GUID* RelayRecord::RecordableStream(const GuidData& stream) {
    const auto& recordable = StateOf().recordable;
    const auto it = recordable.find(stream);
    return it == recordable.end() ? nullptr : it->second;
}

bool RelayRecord::IsRecordable(const GuidData& stream) { return StateOf().recordable.count(stream) != 0; }

bool RelayRecord::StreamIsRecordable(const GuidData& stream) {
    const State& s = StateOf();
    if (!s.making || !s.m_currentRecording) return false;
    const auto it = s.recordable.find(stream);
    if (it == s.recordable.end()) return false;
    // A stream without a session prefix belongs to no session and is recorded whichever one is
    // live. A prefixed stream must match the session in the recording's header, and is refused
    // while that header names none.
    const GUID* prefix = it->second->m_sessionPrefixGuid;
    if (!prefix) return true;
    const SessionGUID* live = s.m_currentRecording->m_header.m_sessionID;
    return live && prefix->GetValues() == live->GetValues();
}

void RelayRecord::OnGuidChanged() { StateOf().RebuildRecordable(); }

// ---------------------------------------------------------------- packets and keys

void RelayRecord::State::AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) {
    ReplayFile* file = m_currentRecording.get();
    // Packets count only once the file is open, so those of the countdown are passed over. Nothing
    // is taken while a playback exists, nor between the quota running out and the frame that ends
    // the recording.
    if (!file || !file->m_fileStream || !file->m_fileStream->IsOpen() || IsPlayingRecording() || m_quotaReached) return;
    if (!StreamIsRecordable(stream)) return;
    // Received packets reach us before any receiver checked their sender: a
    // stranger's packet on a member's stream is not the session's.
    const auto sender = TailSender(packet);
    if (!sender || !file->clientGUIDsSeen.count(*sender)) return;
    try {
        if (autoStop && LibrarySources::exists()) {
            const std::int64_t freeBytes = LibrarySources::FreeSpaceBytes();
            // The file so far plus this packet must fit into the free space less the reserve. With
            // 10000 bytes free, 8976 are usable: a 500-byte packet is written at a file length of
            // 8476, but at 8477 it is left out and the recording stops.
            if (freeBytes - kQuotaReserve_bytes < static_cast<std::int64_t>(packet.size()) + file->FileLength()) {
                // Stopped on the next frame, outside the relay client's
                // subscription lock: the dialog and the end's listeners may
                // reach the relay client.
                m_quotaReached = true;
                return;
            }
        }
        file->WritePacket(DateTime::Now().Ticks(), packet);
        m_recordedMessage = "Packets [ " + std::to_string(file->m_header.m_totalPackets) +
                                               " ]  FileSize = [ " + std::to_string(file->FileLength()) + " ]";
    } catch (const std::exception& e) {
        // A failed write costs this packet alone: the error is logged, nothing reaches the relay
        // client that called, and the recording goes on.
        Engine::Debug::LogException(e);
        Engine::Debug::LogError(std::string("Recording a packet failed: ") + e.what());
    }
}

void RelayRecord::State::AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) {
    // Needs a recording in progress but no open file, so keys offered during the countdown are not
    // lost. Keys of the 32-byte legacy size are refused.
    if (!making || key.size() == kTrailerLegacyKey_bytes || !m_currentRecording) return;
    ReplayFile& file = *m_currentRecording;
    if (!file.clientGUIDsSeen.count(sender)) {
        // Kept back until the client is a member of the recording.
        auto& held = offeredKeys[sender];
        // The first key under an id wins, here and in the file's own list below; a repeat does not
        // replace it. The bytes are copied, since the span is just a view of the caller's memory.
        if (!held.count(keyID)) held.emplace(keyID, std::vector<std::uint8_t>(key.begin(), key.end()));
        return;
    }
    auto& keys = file.clientKeys[sender];
    if (keys.count(keyID)) return;
    keys.emplace(keyID, std::vector<std::uint8_t>(key.begin(), key.end()));
    Engine::Debug::Log("Added key " + std::to_string(keyID) + " for " + ShortId(sender));
}

void RelayRecord::State::MarkSeen(const GuidData& client) {
    // The caller makes sure that a recording exists; it is not checked here.
    ReplayFile& file = *m_currentRecording;
    // Must come before the held keys are passed on: AddClientKey would otherwise take the client
    // for a stranger and put them back into offeredKeys.
    file.clientGUIDsSeen.insert(client);
    const auto it = offeredKeys.find(client);
    if (it == offeredKeys.end()) return;
    // Taken out of the map before the loop, so that nothing in offeredKeys is referred to while
    // AddClientKey runs.
    auto held = std::move(it->second);
    offeredKeys.erase(it);
    for (auto& [id, key] : held) AddClientKey(client, key, id);
}

void RelayRecord::AddAccountID(const std::string& accountID, const GuidData& clientID) {
    State& s = StateOf();
    if (!s.making || !s.m_currentRecording) return;
    ReplayFile& file = *s.m_currentRecording;
    // The account is noted even when the client already has its recording id or no remapper exists
    // yet. An empty account id is skipped here, but its client still gets a recording id below.
    if (!accountID.empty() &&
        std::find(file.m_accountIdList.begin(), file.m_accountIdList.end(), accountID) == file.m_accountIdList.end())
        file.m_accountIdList.push_back(accountID);
    // Before the ids are made, the start gives every member present its id.
    if (!file.guidRemapper || file.clientGUIDsSeen.count(clientID)) return;
    const GuidData fresh = ClientGUID::MakeNew(kRecordingClientNonce)->GetValues();
    // The remap is entered before the client is marked as seen. AddPacketData accepts a sender
    // from that mark on, and by then its live id must have a replacement.
    file.guidRemapper->AddTopLevelRemap(clientID, fresh);
    s.MarkSeen(clientID);
}

void RelayRecord::LogFileID(const std::string& fileID) {
    State& s = StateOf();
    if (!s.making || fileID.empty() || !s.m_currentRecording) return;
    auto& ids = s.m_currentRecording->m_fileIdList;
    // Ids stay in the order they were first met, each once.
    if (std::find(ids.begin(), ids.end(), fileID) == ids.end()) ids.push_back(fileID);
}

// ---------------------------------------------------------------- component

void RelayRecord::RegisterFields(Engine::ComponentFields<RelayRecord>& f) {
    f.Add("SelfieRenderTexture", &RelayRecord::SelfieRenderTexture);
}

void RelayRecord::Wake() {
    Singleton<RelayRecord>::Wake();
    // The result is not used: the call is there to reach the State, whose constructor registers
    // the packet tap and installs the recorder.
    StateOf();
}

void RelayRecord::Teardown() { Singleton<RelayRecord>::Teardown(); }

void RelayRecord::Update() {
    State& s = StateOf();
    if (s.making && s.recordedSession) {
        // A session given to the recorder before it is the active one (the
        // recorder's own session still coming up, a join on its way) is no
        // switch: only once it has been the active session does another
        // active session, or none, end the recording.
        const NetSession* active = NetObjects::ActiveSession();
        const bool recordedIsActive = active && active->info.m_sessionID &&
                                      active->info.m_sessionID->GetValues() == s.recordedSession->GetValues();
        if (recordedIsActive) s.recordedSessionWasActive = true;
        if (!recordedIsActive && s.recordedSessionWasActive) {
            Engine::Debug::Log("Recording stops: the recorded session was left");
            // With a file there is something to keep, so the user gets the dialog. Without one the
            // recording was still in its waits or countdown and counts as cancelled.
            const bool file = s.m_currentRecording && s.m_currentRecording->m_fileStream;
            if (!file) s.cancelRecording = true;
            if (file) LibrarySources::ShowRecordDialog();
            EndRecording();
            return;
        }
    }
    if (!s.m_quotaReached) return;
    s.m_quotaReached = false;
    if (!s.m_currentRecording) return;
    Engine::Debug::Log("Recording stops: the content library is full");
    LibrarySources::ShowRecordDialog();
    EndRecording();
}

// ---------------------------------------------------------------- start and end

void RelayRecord::StartRecording() {
    NetSession* active = NetObjects::ActiveSession();
    if (!active || !active->info.m_sessionID) {
        // A start that finds no session still ends the recording in progress, just as a successful
        // start does through StartSessionRecord.
        EndRecording();
        Engine::Debug::LogError("No active session to record");
        return;
    }
    StartSessionRecord(active->info.m_sessionID);
}

void RelayRecord::StartSessionRecord(SessionGUID* sessionID) {
    // Runs even when nothing is being recorded, so listeners get an OnRecordingEnded before each
    // start. It also comes before the check for a recorder component: if none is placed, the old
    // recording is over all the same.
    EndRecording();
    if (!exists()) {
        Engine::Debug::LogError("No session recorder placed");
        return;
    }
    instance()->StartCoroutine(instance()->GrabSessionAndStartRecording(sessionID));
}

Engine::Coroutine RelayRecord::GrabSessionAndStartRecording(SessionGUID* sessionID) {
    std::uint64_t generation = 0;
    {
        // The reference lives in a block of its own that closes before the first wait. Later steps
        // fetch the State again and do not carry it across a suspension.
        State& s = StateOf();
        s.cancelRecording = false;
        s.making = true;
        s.recordedSession = sessionID;
        s.recordedSessionWasActive = false;
        s.offeredKeys.clear();
        s.m_currentRecording = std::make_unique<ReplayFile>();
        generation = ++s.generation;
    }
    Analytics::SessionRecordStart();
    // Must follow the block above: AddClientKey ignores a key until making is set and a recording
    // exists. No client is seen yet at this point, so keys that come in now are held in
    // offeredKeys.
    RelayNodeCrypt::CaptureCurrentRecordingKeys();
    Engine::Debug::Log("Starting to record session now\n\n");
    // This task's recording, still in progress.
    auto mine = [generation] {
        // If this task began as generation 1 and another start raises the count to 2 while it
        // waits, this turns false and the task leaves without touching the newer recording. It
        // also turns false once EndRecording has run.
        const State& s = StateOf();
        return s.generation == generation && s.making && s.m_currentRecording;
    };

    // Names of the user, the session and its host.
    for (;;) {
        if (!mine()) co_return;
        // Looked up again each frame, since the session and its names may turn up late. There is
        // no time limit: the loop ends when all the names are there or the recording is no longer
        // this task's.
        NetSession* session = NetSessions::GetSessionInfo(sessionID);
        const auto me = NetClient::MyProfileName();
        const auto* host = session ? session->GetHost() : nullptr;
        if (session && me && !me->empty() && session->info.m_sessionName && !session->info.m_sessionName->empty() &&
            host && host->m_accountID && !host->m_accountID->empty())
            break;
        Engine::Debug::Log("Waiting for names");
        co_await Engine::NextFrame();
    }
    Engine::Debug::Log("Got Names");
    while (mine() && !RelayNode::RelayTrafficEnabled()) co_await Engine::NextFrame();
    while (mine() && ExperienceLoading()) co_await Engine::NextFrame();
    if (!mine()) co_return;

    {
        State& s = StateOf();
        // No photo is pending, so the wait after the countdown passes at once unless DoGroupie
        // clears this in the meantime.
        s.gotGroupie = true;
        s.groupieImagebuffer.reset();
        const std::string experience =
            ExperienceLibrary::exists() ? ExperienceLibrary::instance()->currentExperienceID : std::string();
        // The preview defaults to an id derived from the current experience; a group photo
        // replaces it once it has been stored.
        s.PreviewPictureFileId = "ZORVIK" + StringHashExtensions::GenerateMD5(experience + "_thumb");

        ReplayFile& file = *s.m_currentRecording;
        SessionGUID* fresh = SessionGUID::MakeNew();
        ClientGUID* me = MyClientID();
        ClientGUID* freshMe = ClientGUID::MakeNew(kRecordingClientNonce);
        Engine::Debug::Log("Recording remaps sessionID from " + sessionID->ToString() + " to " + fresh->ToString());
        // The two ids known from the outset, the session's and this client's, go in as the base
        // map. Other members are added by AddAccountID, which makes no ids until the remapper
        // exists.
        GUID::GUIDRemaps base;
        base.m_guidMap[sessionID->GetValues()] = fresh->GetValues();
        base.m_guidMap[me->GetValues()] = freshMe->GetValues();
        file.guidRemapper = std::make_unique<GUIDRemapper>(std::move(base));
        file.m_recordingSession = fresh;
        // This client's new id is already in the base map. Marking it as seen keeps AddAccountID
        // from making a second one and lets its held keys in.
        s.MarkSeen(me->GetValues());

        // The drop menu records at once, with the record-start sound for its notification.
        const bool dropMenu = ARSources::DropMenuOpen();
        const double leadIn_s = dropMenu ? 0.0 : kCountdown_s;
        file.m_recordingStartTime =
            DateTime(DateTime::Now().Ticks() + static_cast<std::int64_t>(leadIn_s * DateTime::kTicksPerSecond),
                     DateTimeKind::Local);
        // The age the session will have when recording begins: at 60 seconds old, 65 with the
        // countdown, or 60 from the drop menu. It is set before the announce is triggered.
        if (NetSession* active = NetObjects::ActiveSession())
            active->SetRecordingAge(static_cast<float>(active->SessionAgeSeconds() + leadIn_s));
        NetSessions::TriggerAnnounceSend();
        if (dropMenu) {
            if (UISFX::exists()) MenuSources::Play(UISFX::instance()->recordStart);
        } else {
            NetSessions::StartRecordingCountdown();
        }
    }

    // The order of the tests matters: mine() ensures that m_currentRecording exists before its
    // start time is read.
    while (mine() && !StateOf().cancelRecording && DateTime::Now() < StateOf().m_currentRecording->m_recordingStartTime)
        co_await Engine::NextFrame();
    // A group photo being stored: waited for, but not for ever.
    const DateTime giveUp(DateTime::Now().Ticks() + static_cast<std::int64_t>(kGroupieWait_s * DateTime::kTicksPerSecond),
                          DateTimeKind::Local);
    // A photo that fails never sets gotGroupie, so the whole of kGroupieWait_s passes before the
    // recording goes on with the default preview.
    while (mine() && !StateOf().cancelRecording && !StateOf().gotGroupie) {
        if (DateTime::Now() >= giveUp) {
            Engine::Debug::LogWarning("Recording goes on without a preview picture: the group photo did not arrive");
            break;
        }
        co_await Engine::NextFrame();
    }
    if (!mine() || StateOf().cancelRecording) {
        // Cancelled but still this task's recording: its state is cleared here. If mine() is
        // false, the state has been ended or belongs to a newer start and must stay as it is.
        if (mine()) {
            State& s = StateOf();
            s.making = false;
            s.m_currentRecording.reset();
            s.offeredKeys.clear();
        }
        co_return;
    }

    Engine::Debug::Log("Starting to record session now\n\n");
    // Asked for again, because the pointer from the wait for names may not have outlived the
    // countdown.
    NetSession* session = NetSessions::GetSessionInfo(sessionID);
    try {
        // Thrown so that a vanished session takes the same cleanup as a file that could not be
        // created.
        if (!session) throw std::runtime_error("the session is gone");
        CreateRecordingFile(*session);
    } catch (const std::exception& e) {
        State& s = StateOf();
        s.making = false;
        s.m_currentRecording.reset();
        s.offeredKeys.clear();
        Engine::Debug::LogError(std::string("Recording could not start: ") + e.what());
        co_return;
    }
    OnRecordingStarted started;
    EventHandlers::Send(nullptr, started);
}

void RelayRecord::CreateRecordingFile(NetSession& session) {
    State& s = StateOf();
    ReplayFile& file = *s.m_currentRecording;
    const std::string folder = Engine::Application::persistentDataPath() + "/";
    fs::create_directories(folder);
    if (NetClient::MyAccountID().empty()) throw std::runtime_error("no account id");
    const std::string safe =
        StringHashExtensions::GetSanitisedFilename(NetClient::MyProfileName().value_or("") + "_" + FileDate(DateTime::Now()));
    std::string name = folder + safe + ".srs";
    // A name already taken gets a number: if x.srs exists x_1.srs is tried, then x_2.srs, so an
    // earlier recording is not overwritten.
    for (int n = 1; fs::exists(name); ++n) name = folder + safe + "_" + std::to_string(n) + ".srs";

    // Accounts and files noted during the countdown are dropped, and the accounts of the members
    // present now are entered afresh.
    file.m_accountIdList.clear();
    file.m_fileIdList.clear();
    // Done before anything is written, so that the remapper knows the members' ids by the time the
    // session block goes out. Members without a client id are passed over.
    for (const auto& member : session.info.m_members)
        if (member.m_clientID) AddAccountID(member.m_accountID.value_or(""), member.m_clientID->GetValues());

    Engine::Debug::Log("\t\tFile " + name);
    file.CreateFile(name);
    file.FillHeader(session.info.m_sessionID, *file.m_recordingSession, DateTime::Now().Ticks());
    // The info is refreshed just before it is serialized, so that the start block shows the
    // session as it is now and not as it was before the countdown.
    session.RefreshInfo();
    MemoryStream block;
    NetSerialize::Serialize(block, session.info);
    file.WriteStartBlock(block.ToArray());
}

void RelayRecord::EndRecording() {
    Engine::Debug::Log("End Recording");
    State& s = StateOf();
    // The flags are cleared before the notification, the close and the event below, so code
    // reached from those sees no recording being made.
    s.making = false;
    s.recordedSession = nullptr;
    s.recordedSessionWasActive = false;
    s.m_quotaReached = false;
    // Moving the pointer out leaves m_currentRecording null while the rest runs, so a packet or
    // key arriving meanwhile finds no recording. The file object is destroyed at the end of this
    // block.
    if (auto recording = std::move(s.m_currentRecording)) {
        Analytics::SessionRecordEnd();
        Engine::Debug::Log("Recording had packets [ " + std::to_string(recording->m_header.m_totalPackets) + " ] ");
        if (!ARSources::DropMenuOpen()) Notify(LocalString::Get(LocalizedStrings::Menu_RecordingEnded).value_or(""));
        // A recording ended during its countdown has no open file; it still gets the analytics
        // call and the notification, but there is nothing to close.
        if (recording->m_fileStream && recording->m_fileStream->IsOpen()) {
            const std::int64_t used = LibrarySources::UsedSizeBytes();
            Engine::Debug::Log("Recording file length " + std::to_string(recording->FileLength()) +
                               ", library used " + std::to_string(used));
            recording->Close();
        }
    }
    s.offeredKeys.clear();
    OnRecordingEnded ended;
    EventHandlers::Send(nullptr, ended);
}

// ---------------------------------------------------------------- preview picture

void RelayRecord::InstantGroupie() {
    if (!exists()) {
        Engine::Debug::LogError("No session recorder placed");
        return;
    }
    instance()->StartCoroutine(instance()->DoGroupie());
}

Engine::Coroutine RelayRecord::DoGroupie() {
    while (ExperienceLoading()) co_await Engine::NextFrame();
    {
        State& s = StateOf();
        // From here a recording task that has finished its countdown waits for this photo, until
        // it is stored or the time limit is up.
        s.gotGroupie = false;
        s.groupieImagebuffer.reset();
    }
    // The cast gives null when the field is unset or holds another kind of asset.
    Engine::Component* selfie =
        PlacesSources::StartPreviewPicture(std::dynamic_pointer_cast<Engine::RenderTexture>(SelfieRenderTexture));
    if (!selfie) {
        Engine::Debug::LogError("No selfie camera for the recording's preview picture");
        co_return;
    }
    Engine::Ref<Engine::Component> camera(selfie);
    // The picture is there once the camera has rendered and read it back,
    // not when its texture is made.
    std::shared_ptr<Engine::Texture2D> picture;
    // Looks once per frame and stops early if the camera goes away. It gives up after 121 waits,
    // at frame 121, which is about two seconds at 60 frames per second.
    for (int frame = 0; camera && !(picture = PlacesSources::PreviewPicture(*camera)); ++frame) {
        if (frame > 120) {
            Engine::Debug::LogError("The selfie camera gave no picture for the recording's preview");
            co_return;
        }
        co_await Engine::NextFrame();
    }
    if (!camera) co_return;
    std::vector<std::uint8_t> png;
    try {
        png = Engine::ImageConversion::EncodeToPNG(*picture);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        co_return;
    }
    // Copied here, because the move below empties png.
    StateOf().groupieImagebuffer = png;
    const std::string id = LibrarySources::CreateFileID();
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
    // The work on the background queue touches just the shared bytes and the id. The State is
    // changed in the completion, and there the new id is set before gotGroupie lets a waiting
    // recording go on.
    BackgroundTasks::Enqueue<bool>(
        [bytes, id]() {
            try {
                FileCache::Store(id, *bytes, "ReplayPreview", LibrarySources::PNG_MEDIA_TYPE, FileCacheChunks::UPLOAD);
                return true;
            } catch (const std::exception& e) {
                Engine::Debug::LogError(std::string("Couldn't store the recording's preview picture: ") + e.what());
                return false;
            }
        },
        [id](bool stored) {
            // When storing fails, the former preview id stays in place and a waiting recording
            // runs into its time limit.
            if (!stored) return;
            State& s = StateOf();
            s.PreviewPictureFileId = id;
            s.gotGroupie = true;
        },
        true);
}

// ---------------------------------------------------------------- upload

bool RelayRecord::UploadFile(const std::string& fileName) {
    try {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + fileName);
        // The whole file is read into memory before it is handed over. Failing to open it, like an
        // exception from the upload call, is logged and returned as false.
        return LibrarySources::UploadReplay(
            fileName, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Recording upload failed: ") + e.what());
        return false;
    }
}

bool RelayRecord::UploadFile(LocalFile& file) {
    try {
        return LibrarySources::UploadReplay(file);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Recording upload failed: ") + e.what());
        return false;
    }
}

}  // namespace Zorvik
