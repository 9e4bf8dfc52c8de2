/*
 * Replays a recorded network session held in memory or in a file cache stream. PlayRecording
 * stores the source and starts the Play coroutine, which parses the file, swaps live ids for fresh
 * ones, registers the recorded session and enters it, or only watches it for a drop preview. Play
 * then installs the recorded keys and feeds each packet through Offer at its recorded time, while
 * RetryHeld offers waiting packets again. Buffer must have been awaited before ReadAt touches a
 * stream. At its end Play leaves and forgets the session, runs the callbacks and destroys the
 * component.
 */
#include "recording/RelaySessionPlayback.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "experiences/ExperienceLibrary.h"
#include "facts/ARSources.h"
#include "facts/BodySources.h"
#include "facts/PlacesSources.h"
#include "filecache/FileCacheStream.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "foundation/LocalString.h"
#include "foundation/ProductVersion.h"
#include "foundation/Hex.h"
#include "foundation/StrongRandom.h"
#include "platform/crypto/Base64.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetTransform.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/SessionMessages.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/AES.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Notifications.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

// A missing catalogue or library counts as not loading, so the waits built on this do not hang
// when either is absent.
bool Loading() {
    const auto catalogue = ExperienceCatalogue::Installed();
    return (catalogue && catalogue->IsLoading()) || (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading());
}

bool Stub() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->currentExperienceIsStub; }

// Compares ids by value, not by pointer. A null session, no active session or an active session
// without an id all give false.
bool InSession(const SessionGUID* session) {
    NetSession* active = NetObjects::ActiveSession();
    return session && active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == session->GetValues();
}

}  // namespace

RelaySessionPlayback::RelaySessionPlayback() = default;
RelaySessionPlayback::~RelaySessionPlayback() = default;

// Resetting m_stream is what selects memory playback: DataLength, Buffer and ReadAt choose their
// source by whether m_stream is set.
void RelaySessionPlayback::PlayRecording(std::vector<std::uint8_t> data, std::string message, Callback completion,
                                         std::string postPlaybackExperience, Callback preSwitch) {
    OrbiqOwnerAccountID.reset();
    m_data = std::move(data);
    m_stream.reset();
    playbackRoutine = StartCoroutine(
        Play(std::move(message), std::move(completion), std::move(postPlaybackExperience), std::move(preSwitch)));
}

// A null stream leaves the emptied m_data as the source, so the recording then has length zero.
void RelaySessionPlayback::PlayRecording(std::unique_ptr<FileCacheStream> stream, std::string message,
                                         Callback completion, std::string postPlaybackExperience, Callback preSwitch) {
    OrbiqOwnerAccountID.reset();
    m_data.clear();
    m_stream = std::move(stream);
    if (m_stream) m_stream->Seek(0, FileCacheStream::SeekOrigin::Begin);
    playbackRoutine = StartCoroutine(
        Play(std::move(message), std::move(completion), std::move(postPlaybackExperience), std::move(preSwitch)));
}

// ---------------------------------------------------------------- the data

std::int64_t RelaySessionPlayback::DataLength() const {
    // For a stream the length counts only once it is known; Play waits for IsLengthKnown before it
    // first asks.
    return m_stream ? m_stream->Length() : static_cast<std::int64_t>(m_data.size());
}

// Waits frame by frame until need bytes from position are in the cache; a memory recording returns
// at once. A stop request ends the wait as well, so a return does not prove that the bytes are
// there: callers test abortPlayback before they read. A prefetch of 0 requests nothing new and
// only waits.
Engine::Coroutine RelaySessionPlayback::Buffer(std::int64_t position, std::int64_t prefetch, std::int64_t need) {
    if (!m_stream) co_return;
    // A position equal to the length is accepted, since a zero-byte read may lie right at the end.
    if (position < 0 || position > m_stream->Length())
        throw RelayRecord::FileFormatError("Recording position " + std::to_string(position) + " lies outside the file");
    if (prefetch > 0) m_stream->PreFetch(position, prefetch);
    while (!abortPlayback && !m_stream->IsBuffered(position, need)) co_await Engine::NextFrame();
}

// Returns exactly count bytes or throws; it does not wait for the cache and gives no short
// results.
std::vector<std::uint8_t> RelaySessionPlayback::ReadAt(std::int64_t position, std::int64_t count) {
    const std::int64_t length = DataLength();
    // The count is compared with what remains rather than added to position, so a huge count from
    // the file cannot overflow. With length 100 and position 90, a count of 10 passes and 20
    // throws. The earlier test on position keeps the subtraction from going negative.
    if (position < 0 || count < 0 || position > length || count > length - position)
        throw RelayRecord::FileFormatError("Recording read of " + std::to_string(count) + " bytes at " +
                                           std::to_string(position) + " runs past the end of the file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    if (!m_stream) {
        std::copy_n(m_data.begin() + position, count, bytes.begin());
        return bytes;
    }
    // Only what the stream holds is read.
    if (!m_stream->IsBuffered(position, count))
        throw std::runtime_error("Recording bytes " + std::to_string(position) + " to " +
                                 std::to_string(position + count) + " are not in the file cache yet");
    // Read continues from the stream's own position, so each call has to seek first.
    m_stream->Seek(position, FileCacheStream::SeekOrigin::Begin);
    std::size_t got = 0;
    while (got < bytes.size()) {
        // Read may deliver less than asked, so the loop goes on from got. Zero bytes is treated as
        // a failure, as the loop would otherwise never end.
        const std::size_t n = m_stream->Read(bytes.data(), got, bytes.size() - got);
        if (n == 0)
            throw std::runtime_error("Recording bytes at " + std::to_string(position + static_cast<std::int64_t>(got)) +
                                     " do not read from the file cache");
        got += n;
    }
    return bytes;
}

// The stream is closed but m_stream stays set, so the recording still counts as a streamed one
// afterwards.
void RelaySessionPlayback::CloseData() {
    m_data.clear();
    if (m_stream) m_stream->Close();
}

// Releases the time scale and the session clock separately, each only if its flag says this
// playback holds it. That makes repeated calls harmless. The scale goes back to 1, not to a
// remembered value.
void RelaySessionPlayback::RestoreClock() {
    if (m_timeScaleHeld) {
        Engine::Time::SetTimeScale(1);
        m_timeScaleHeld = false;
    }
    if (m_clockHeld) {
        // The session is looked up again by id because the registry may have dropped it meanwhile;
        // then only the flag is cleared.
        if (NetSession* session = m_session ? NetSessions::GetSessionInfo(m_session) : nullptr)
            session->UnpauseSessionClock();
        m_clockHeld = false;
    }
}

void RelaySessionPlayback::Awake() {
    // Takes the shared playback slot only when it is empty and this component sits on the same
    // game object as the RelayRecord instance.
    auto& state = Engine::Runtime::Get().Service<RelayRecord::State>();
    if (!state.playback && RelayRecord::exists() && RelayRecord::instance()->gameObject() == gameObject())
        state.playback = this;
}

void RelaySessionPlayback::OnDestroy() {
    // The slot is cleared only if it points here, so another playback that has taken it keeps it.
    if (Engine::Runtime::Get().Service<RelayRecord::State>().playback == this)
        Engine::Runtime::Get().Service<RelayRecord::State>().playback = nullptr;
    // Whatever ended the playback, the app does not stay still.
    RestoreClock();
    // A drop preview only watched the recorded session: a halt leaves it too.
    if (m_dropPreview && m_session) {
        // After a normal end Play has already unwatched and ForgetSession has set m_session to
        // null, so this runs only when the coroutine was cut off. The count test avoids ending a
        // watch that was never taken.
        if (NetSessions::WatchCount(m_session) > 0) NetSessions::UnwatchSession(m_session);
        ForgetSession();
    }
    m_remapper.reset();
    // The busy flag is shared by the app, so it is cleared only while this playback still holds
    // it.
    if (m_busy) PlacesSources::SetPlaybackBusy(false);
    m_busy = false;
}

// With halt the coroutine is cut at once: only the clocks are restored, and neither the callbacks
// nor the session cleanup in Play run. Without it, abortPlayback is raised and Play leaves its
// waits, then goes through its usual end, callbacks included.
void RelaySessionPlayback::StopPlayback(bool halt) {
    PlacesSources::SetPlaybackBusy(false);
    m_busy = false;
    if (!IsPlaying()) return;
    if (halt) {
        StopCoroutine(playbackRoutine);
        playbackRoutine = {};
        RestoreClock();
        return;
    }
    abortPlayback = true;
}

// Watches the session before switching into it. An empty experienceID selects the library's
// default experience.
void RelaySessionPlayback::SetSessionActive(SessionGUID* sessionID, const std::string& experienceID) {
    Engine::Debug::Log("$$$$$ Attempting to spectate a recorded session!\n\n");
    NetSessions::WatchSession(sessionID);
    ExperienceSession* experiences = ExperienceSession::Instance();
    if (!experiences) {
        Engine::Debug::LogError("No experience session to switch into the recorded session");
        return;
    }
    const std::string experience = experienceID.empty() ? ExperienceLibrary::defaultExperienceID() : experienceID;
    experiences->SwitchActiveSession(experience, sessionID->GetValues(), true);
}

// The order is fixed: end the watch, run afterUnwatch, then ask for the switch to the local
// session, with afterLoad handed to it. Play passes its pre-switch callback as afterUnwatch, so
// that runs before the app starts to leave.
void RelaySessionPlayback::SetSessionInactive(SessionGUID* sessionID, Callback afterLoad,
                                              const std::string& fallbackExperience, Callback afterUnwatch) {
    if (sessionID && NetSessions::WatchCount(sessionID) > 0) NetSessions::UnwatchSession(sessionID);
    if (afterUnwatch) afterUnwatch();
    ExperienceSession* experiences = ExperienceSession::Instance();
    if (!experiences) {
        // With no experience session there is no load to wait for, so afterLoad runs directly and
        // whoever waits for it can go on.
        if (afterLoad) afterLoad();
        return;
    }
    const std::string experience =
        fallbackExperience.empty() ? ExperienceLibrary::defaultExperienceID() : fallbackExperience;
    experiences->SwitchActiveSession(NetSessions::LocalSession(), std::move(afterLoad), experience);
}

// ---------------------------------------------------------------- the filter

void RelaySessionPlayback::Offer(std::vector<std::uint8_t> packet, double now) {
    // Ids are replaced before the check because the filter was set up from the session block after
    // its own replacement; a packet with the recorded ids would not match.
    if (m_remapper) m_remapper->SearchAndReplaceAll(packet);
    switch (m_filter.Check(packet)) {
        case Verdict::Inject: {
            MemoryStream stream(std::move(packet));
            RelayNode::InjectPlaybackDataPacket(stream);
            break;
        }
        // The deadline is in play time, not wall time: a packet offered at 2.0 s is held until 2.0
        // plus kHoldUnknownStream_s.
        case Verdict::Wait: m_held.push_back({std::move(packet), now + kHoldUnknownStream_s}); break;
        case Verdict::Drop: ++m_droppedPackets; break;
    }
}

// Moves the list out and rebuilds m_held from the packets that still have to wait, which keeps
// their order. The ids were already replaced in Offer, so that is not repeated here.
void RelaySessionPlayback::RetryHeld(double now, bool last) {
    if (m_held.empty()) return;
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (Held& h : held) {
        const Verdict v = m_filter.Check(h.packet);
        // The verdict is tested before the deadline, so a packet whose stream has just become
        // known still goes in on its last try.
        if (v == Verdict::Inject) {
            MemoryStream stream(std::move(h.packet));
            RelayNode::InjectPlaybackDataPacket(stream);
        } else if (v == Verdict::Drop || last || now >= h.until) {
            ++m_droppedPackets;
        } else {
            m_held.push_back(std::move(h));
        }
    }
}

void RelaySessionPlayback::LogDropped() {
    if (m_droppedPackets == 0 && m_droppedKeys == 0) return;
    Engine::Debug::LogWarning("Playback dropped " + std::to_string(m_droppedPackets) + " packets and " +
                              std::to_string(m_droppedKeys) +
                              " keys not of the recorded session's members and streams");
}

// ---------------------------------------------------------------- live ids

void RelaySessionPlayback::RemapLiveIds(Wire::RelayRecord::ReplayHeader& header,
                                        std::vector<std::uint8_t>& sessionBlock) {
    // Both are cleared first so that the early return below leaves no replacement active: Remapped
    // then gives back its argument and Offer skips the search.
    m_remaps.clear();
    m_remapper.reset();
    // Every live id gets a fresh value wherever the file names it, the ids
    // derived from it too (the remapper follows the registry); the session
    // gets a registered one, since the player registers it.
    GUID::GUIDRemaps base;
    // The header must name a session here; Play checks that before calling.
    const GuidData session = header.m_sessionID->GetValues();
    for (const GuidData& live : PlaybackFilter::LiveIds()) {
        const std::vector<std::uint8_t> random = StrongRandom::GetBytes(GUID::Length);
        base.m_guidMap[live] = live == session ? SessionGUID::MakeNew()->GetValues()
                                               : GUID::StringToVals(Engine::Base64::Encode(random));
    }
    if (base.m_guidMap.empty()) return;
    // What the file's own session block names that is live: the collisions
    // the user is told of.
    std::vector<GuidData> named{session};
    {
        // Read for its ids only: nothing of it is kept.
        GUID::Tentative scope;
        Wire::NetSession::Info info;
        // Parsed before the block is rewritten below, since the collisions are found by comparing
        // the ids as recorded with the live ones.
        RelayRecord::ReadSessionInfo(sessionBlock, info);
        for (const Wire::NetSession::MemberInfo& m : info.m_members)
            if (m.m_clientID) named.push_back(m.m_clientID->GetValues());
    }
    // Serves the log line only; the replacement is set up whether or not a collision was found.
    std::string collisions;
    for (const GuidData& id : named)
        if (base.m_guidMap.count(id)) collisions += (collisions.empty() ? "" : ", ") + Hex::FromBytes(id.Bytes());
    // Copied before base is moved into the remapper. Remapped answers from this copy for single
    // ids, such as the trailer's client ids.
    m_remaps = base.m_guidMap;
    m_remapper = std::make_unique<GUIDRemapper>(std::move(base));
    m_remapper->SearchAndReplaceAll(sessionBlock);
    // The header now points at the id under which the block will be registered. If the recorded
    // session is not among the live ids, the value stays the same.
    header.m_sessionID = GUIDS<SessionGUID>::Get(Remapped(session));
    if (!collisions.empty())
        Engine::Debug::LogWarning("Playback gave fresh ids to recorded ids that equal live ones: " + collisions);
}

// An id without a replacement comes back unchanged, so callers need not ask whether any remapping
// took place.
GuidData RelaySessionPlayback::Remapped(const GuidData& recorded) const {
    const auto it = m_remaps.find(recorded);
    return it == m_remaps.end() ? recorded : it->second;
}

// Purges only a session this playback registered itself. Setting the pointer to null makes a
// second call do nothing.
void RelaySessionPlayback::ForgetSession() {
    if (m_session && m_ownsSession) NetSessions::PurgeSessionManually(m_session);
    m_session = nullptr;
    m_ownsSession = false;
}

// ---------------------------------------------------------------- the task

Engine::Coroutine RelaySessionPlayback::Play(std::string message, Callback completion, std::string postPlaybackExperience,
                                             Callback preSwitch) {
    OrbiqOwnerAccountID.reset();
    PlacesSources::SetPlaybackBusy(true);
    // Mirrors the shared busy flag, so that OnDestroy knows whether there is anything to clear.
    m_busy = true;
    // Each callback runs once, whichever end reaches it first; the after-load
    // actions may run after this component is gone, so they share this.
    struct Once {
        Callback preSwitch, completion;
        bool preSwitchRan = false, completionRan = false;
    };
    const auto once = std::make_shared<Once>();
    once->preSwitch = std::move(preSwitch);
    once->completion = std::move(completion);

    auto clearBusy = [this] {
        PlacesSources::SetPlaybackBusy(false);
        m_busy = false;
    };
    const auto runPreSwitch = [once] {
        if (once->preSwitchRan) return;
        // Set before the call, so a callback that leads back here is not run a second time.
        once->preSwitchRan = true;
        if (once->preSwitch) once->preSwitch();
    };
    const auto runCompletion = [once] {
        if (once->completionRan) return;
        once->completionRan = true;
        if (once->completion) once->completion();
    };
    // The last act on both the failure path and the normal ones: it runs whichever callbacks have
    // not run yet, the pre-switch one first, frees the playback slot and destroys the component.
    // Cleanup that uses members has to come before it.
    auto complete = [this, &once, &runPreSwitch, &runCompletion] {
        playbackRoutine = {};
        Engine::Debug::Log(std::string("Orbiq Playback completed - should we invoke the callback? ") +
                           (once->completion ? "True" : "False"));
        runPreSwitch();
        runCompletion();
        auto& state = Engine::Runtime::Get().Service<RelayRecord::State>();
        if (state.playback == this) state.playback = nullptr;
        Engine::Object::Destroy(this);
    };

    // Steps 2 to 9: header, session block, the recorded session registered.
    Wire::RelayRecord::ReplayHeader header;
    std::string experienceID;
    std::int64_t startTicks = 0;
    std::int64_t packetsAt = 0;  // D
    // Set as the last step of the try block, so false means that something failed or was stopped
    // on the way. The catch only logs; the cleanup follows below it.
    bool entered = false;
    try {
        if (m_stream) {
            while (!abortPlayback && !m_stream->IsLengthKnown()) co_await Engine::NextFrame();
            if (abortPlayback) throw std::runtime_error("stopped before the file's record arrived");
            auto head = Buffer(0, kHeader_bytes, kHeader_bytes);
            co_await std::move(head);
            // Buffer also returns on a stop, so this test keeps ReadAt from asking for bytes that
            // never arrived.
            if (abortPlayback) throw std::runtime_error("stopped before the header arrived");
            OrbiqOwnerAccountID = m_stream->OwnerAccountID();
        }
        const std::int64_t length = DataLength();
        // Capped at the file's length, so a file shorter than a full header reaches ReadHeader as
        // it is instead of failing in ReadAt.
        const std::vector<std::uint8_t> headBytes = ReadAt(0, std::min(length, kHeader_bytes));
        header = RelayRecord::ReadHeader(headBytes);
        OrbiqClientVersion = header.m_clientVersion.value_or("");
        RelayRecord::CheckVersion(header);
        recordingHasEmbeddedAvatars = header._versionCompatible >= RelayRecord::HeaderVersionMinimum_EmbeddedAvatar;

        // S and the session block, then P: the preview is skipped unread.
        const std::int64_t blockAt = kHeader_bytes + 8;
        {
            auto sizeField = Buffer(kHeader_bytes, 0, 8);
            co_await std::move(sizeField);
        }
        const std::vector<std::uint8_t> sField = ReadAt(kHeader_bytes, 8);
        const std::int64_t s = ByteCursor(sField).Int64();
        if (s < 0) throw RelayRecord::FileFormatError("Selfie Image size is negative");
        // The 8 bytes just read prove that length is at least blockAt, so the difference is not
        // negative, and a huge S cannot overflow it.
        if (s > length - blockAt)
            throw RelayRecord::FileFormatError("Recording session block of " + std::to_string(s) +
                                               " bytes runs past the end of the file");
        {
            auto block = Buffer(blockAt, s, s);
            co_await std::move(block);
            auto previewField = Buffer(blockAt + s, 4, 4);
            co_await std::move(previewField);
        }
        if (abortPlayback) throw std::runtime_error("stopped before the session block arrived");
        std::vector<std::uint8_t> sessionBlock = ReadAt(blockAt, s);
        const std::vector<std::uint8_t> pField = ReadAt(blockAt + s, 4);
        const std::int32_t p = ByteCursor(pField).Int32();
        if (p < 0) throw RelayRecord::FileFormatError("Recording preview size is negative : " + std::to_string(p));
        packetsAt = blockAt + s + 4 + p;
        if (packetsAt > length)
            throw RelayRecord::FileFormatError("Recording preview of " + std::to_string(p) +
                                               " bytes runs past the end of the file");

        if (!header.m_sessionID) throw RelayRecord::FileFormatError("the header names no session");
        // Has to come before the block is registered and the filter is set, so that the registry,
        // the filter and the packets all use the same ids.
        RemapLiveIds(header, sessionBlock);
        // Checked again where it is registered: the recording's session is its own.
        if (NetSessions::GetSessionInfo(header.m_sessionID))
            throw RelayRecord::FileFormatError("the recorded session " + header.m_sessionID->ToString() +
                                               " is a live one");
        {
            // The recording's own record of its session, as played back.
            MemoryStream block(std::move(sessionBlock));
            // Lives only until this block closes, so it covers the announce and nothing after it.
            const RelayNode::PlayedBackScope recorded;
            NetSessions::ReceiveAnnounce(block, nullptr, false,
                                         ProductVersion::StreamCompatibility::GetStreamCompatabilityStringForClientVersion(
                                             OrbiqClientVersion));
        }
        // Whether the announce was accepted is learned by looking the session up, not from the
        // call itself.
        NetSession* session = NetSessions::GetSessionInfo(header.m_sessionID);
        if (!session) throw RelayRecord::FileFormatError("the session block was not taken");
        // From here a failure also purges the session, because ForgetSession acts on these two
        // members.
        m_session = header.m_sessionID;
        m_ownsSession = true;
        experienceID = session->info.extra.experienceID.value_or("");
        m_filter.SetSession(m_session->GetValues(), session->info.m_members);
        // The zero point of play time: packet times are measured from here.
        startTicks = header.m_recordingStartTime;
        Engine::Debug::Log("Experience ID = " + experienceID);
        Engine::Debug::Log("SessionGUID = " + m_session->ToString());
        Engine::Debug::Log("Recording Date" + std::to_string(startTicks));
        Engine::Debug::Log("There are [ " + std::to_string(header.m_totalPackets) + " ]  packets");
        Engine::Debug::Log("Recording is " + std::to_string(header.m_recordingEndTime / DateTime::kTicksPerSecond));
        // Decided once. Later steps go by m_dropPreview, even if the menu closes in the meantime.
        if (ARSources::DropMenuOpen()) {
            // A drop preview: the open menu's previewer listens to the
            // recorded session under the recording's own stream label.
            m_dropPreview = true;
            const std::string label =
                OrbiqClientVersion.empty()
                    ? std::string(ARSources::kDropDefaultCompatibility)
                    : ProductVersion::StreamCompatibility::GetStreamCompatabilityStringForClientVersion(OrbiqClientVersion);
            ARSources::DropPreviewSession(m_session, label);
        }
        // Kept paused until loading is over, so the session does not age while the app is still
        // switching.
        session->PauseSessionClock();
        m_clockHeld = true;
        entered = true;
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Playback failed: ") + e.what());
    }
    if (!entered) {
        clearBusy();
        // The clock comes before ForgetSession, because RestoreClock finds the session through
        // m_session.
        RestoreClock();
        ForgetSession();
        m_remapper.reset();
        abortPlayback = false;
        CloseData();
        complete();
        co_return;
    }

    // Steps 10 to 14: into the recorded session, the scene held still. A
    // drop preview stays in the current session and only watches it.
    if (m_dropPreview) {
        NetSessions::WatchSession(m_session);
    } else {
        Engine::Debug::Log("RelaySessionPlayback.Play -  switch to orbiq session: " + m_session->ToString());
        SetSessionActive(m_session, experienceID);
    }
    while (!abortPlayback && Loading()) co_await Engine::NextFrame();
    Engine::Time::SetTimeScale(0);
    m_timeScaleHeld = true;
    // One frame passes and the loading test is repeated, so a load that starts in that frame is
    // waited for too.
    co_await Engine::NextFrame();
    while (!abortPlayback && Loading()) co_await Engine::NextFrame();
    // Tells the user that the experience is not on the device yet; the wait after it lasts until
    // the stub is gone. A drop preview does not switch experience, so it shows nothing.
    if (!m_dropPreview && !experienceID.empty() && ExperienceLibrary::exists() &&
        !ExperienceLibrary::instance()->IsInstalledOrCached(experienceID) && Notifications::exists())
        Notifications::instance()->Show(NotificationParams(
            LocalString::Get(LocalizedStrings::Menu_ExperiencePreloadForReplay).value_or("")));
    while (!abortPlayback && (Loading() || Stub())) co_await Engine::NextFrame();
    // The offset is negative: a latency of 0.05 sets it to -0.05. It is set while the clock is
    // still held, and the session is looked up again because the waits may have outlasted it.
    if (NetSession* session = NetSessions::GetSessionInfo(m_session))
        session->SetSessionAgeOffset(-NetTransform::GetEstimatedTrackingLatency());
    // Reached after a stop as well, since the waits above end without leaving the coroutine.
    RestoreClock();

    // Steps 15 to 18: keys, then the packets at their recorded times.
    std::int32_t played = 0;
    // An exception in here ends the playing but not the coroutine: it is logged, and the steps for
    // the end still run.
    try {
        const std::int64_t length = DataLength();
        const std::int64_t e = header.m_networkDataEndPosition;
        // Once this holds, both e - packetsAt and length - e are non-negative, and the code below
        // relies on that.
        if (e < packetsAt || e > length)
            throw RelayRecord::FileFormatError("Recording trailer offset " + std::to_string(e) +
                                               " lies outside the file");
        const std::int64_t trailerLength = length - e;
        // The trailer is read into memory in one piece, so its size is limited before anything is
        // requested.
        if (trailerLength > FileCacheStream::MAX_PREFETCH_BYTES)
            throw RelayRecord::FileFormatError("Recording trailer of " + std::to_string(trailerLength) +
                                               " bytes is over the cap of " +
                                               std::to_string(FileCacheStream::MAX_PREFETCH_BYTES));
        {
            auto trailerWait = Buffer(e, kTrailerPrefetch_bytes, kTrailerPrefetch_bytes);
            co_await std::move(trailerWait);
            // A trailer longer than that (many keys): the rest of it as well.
            if (trailerLength > kTrailerPrefetch_bytes) {
                auto rest = Buffer(e, trailerLength, trailerLength);
                co_await std::move(rest);
            }
        }
        if (!abortPlayback) {
            Wire::RelayRecord::ReplayHeader atTrailer = header;
            // The bytes handed to ReadTrailer start at the trailer itself, so its offset within
            // them is 0. With e = 5000 in a file of 5300 bytes, ReadAt gives 300 bytes and file
            // position 5000 is index 0.
            atTrailer.m_networkDataEndPosition = 0;
            const std::vector<std::uint8_t> trailerBytes = ReadAt(e, trailerLength);
            const RelayRecord::ReplayTrailer trailer = RelayRecord::ReadTrailer(trailerBytes, atTrailer);
            for (const std::string& account : trailer.accountIDs) Engine::Debug::Log("Accounts " + account);
            for (const std::string& file : trailer.fileIDs) Engine::Debug::Log("Accounts " + file);
            const bool legacy = header._versionCompatible < RelayRecord::HeaderVersionMinimum_NewCrypto;
            Engine::Debug::Log(legacy ? "Playing back Orbiq in LEGACY AES mode"
                                      : "Playing back Orbiq in NEW AES_GCM mode");
            for (const RelayRecord::TrailerClient& client : trailer.clients) {
                // Under the recording's own id of the client, as its packets name it.
                const GuidData id = Remapped(client.clientID);
                // Keys are taken only for members of the recorded session; for another client all
                // of its keys count as dropped.
                if (!m_filter.IsMember(id)) {
                    m_droppedKeys += static_cast<std::uint32_t>(client.keys.size());
                    continue;
                }
                for (const RelayRecord::TrailerKey& key : client.keys) {
                    if (legacy) {
                        // Its id is in its bytes; the window applies as to any key.
                        const RelayNodeCrypt::ClientKeys* held = RelayNodeCrypt::KeysOf(id);
                        // A null held means there is no key set for this client yet, so there is
                        // no window to apply. It is fetched anew for each key, as the key before
                        // may have changed the set.
                        if (held && !held->Admits(RelayNodeCrypt::IDFromLegacyKey(key.key))) {
                            ++m_droppedKeys;
                            continue;
                        }
                        RelayNodeCrypt::InjectLegacyKey(id, key.key);
                    } else if (!RelayNodeCrypt::InjectKey(id, AES::Key(std::vector<std::uint8_t>(key.key)), key.keyID)) {
                        ++m_droppedKeys;
                    }
                }
            }
        }

        // A packet record is this head, made of an 8-byte time and an 8-byte payload size,
        // followed by the payload. The next record starts at + kHead_bytes + n.
        constexpr auto kHead_bytes = static_cast<std::int64_t>(RelayRecord::kPacketRecordHead_bytes);
        std::int64_t at = packetsAt;
        if (m_dropPreview && !abortPlayback) {
            // The drop's object list and avatar definition first, then the
            // packets once the avatar copy wears the recorded definition. No
            // wait outlives the menu.
            if (m_stream) {
                Engine::Debug::LogWarning("ARDrop - a drop preview plays from memory only; no preview scan");
            } else {
                // The scan reads the packet data itself: under the recording's own ids too.
                if (m_remapper)
                    m_remapper->SearchAndReplaceAll(m_data.data() + packetsAt, static_cast<std::size_t>(e - packetsAt));
                // The scan's result replaces the start position, so the packet loop goes on from
                // where the scan says.
                at = ARSources::DropReadRecording(header, m_data, packetsAt, e);
            }
            while (!abortPlayback && ARSources::DropMenuOpen() && !ARSources::DropAvatarReady())
                co_await Engine::NextFrame();
        }
        // Play time is counted in whole milliseconds, but from the summed frame
        // times: rounding each frame on its own would run a 60 Hz playback 2 %
        // fast (16.67 ms counted as 17), and every minute a second ahead.
        double elapsed = 0;
        double frames_s = 0;
        // Called only while waiting for a packet's time or for held packets. Frames spent paused
        // or buffering add nothing, so play time stands still during them.
        const auto advance = [&] {
            frames_s += Engine::Time::deltaTime();
            // Rounds the running sum: three frames of 16.67 ms make 0.05001 s and give 0.050,
            // while rounding each frame first would give 0.051.
            elapsed = std::round(frames_s * 1000.0) / 1000.0;
        };
        // The header's count ends the loop. If it promises more packets than the data holds, the
        // bounds checks below throw and the playback ends there.
        for (std::int32_t index = 0; !abortPlayback && index < header.m_totalPackets; ++index) {
            while (!abortPlayback && (paused() || Stub())) co_await Engine::NextFrame();
            if (abortPlayback) break;
            {
                // Requests kPacketPrefetch_bytes ahead but waits only for kPacketBuffered_bytes,
                // so reading on does not hold up the next packet.
                auto ahead = Buffer(at, kPacketPrefetch_bytes, kPacketBuffered_bytes);
                co_await std::move(ahead);
            }
            if (abortPlayback) break;
            // The limit is e, not the file's length, so a record head is not read out of the
            // trailer.
            if (e - at < kHead_bytes)
                throw RelayRecord::FileFormatError("Recording packet record is cut short");
            const std::vector<std::uint8_t> head = ReadAt(at, kHead_bytes);
            ByteCursor fields(head);
            const std::int64_t ticks = fields.Int64();
            const std::int64_t n = fields.Int64();
            // Checked before ReadAt allocates, because the size comes straight from the file.
            if (n < 0 || n > RelayRecord::kMaxPacket_bytes)
                throw RelayRecord::FileFormatError("Recording packet of " + std::to_string(n) +
                                                   " bytes is over the cap of " +
                                                   std::to_string(RelayRecord::kMaxPacket_bytes));
            at += kHead_bytes;
            // at already stands behind the head, so this compares the payload with the packet data
            // that is left.
            if (n > e - at)
                throw RelayRecord::FileFormatError("Recording packet of " + std::to_string(n) +
                                                   " bytes runs past its data");
            // Ticks come from the file: their difference is taken in double,
            // where no value can overflow.
            const double offset = (static_cast<double>(ticks) - static_cast<double>(startTicks)) /
                                  static_cast<double>(DateTime::kTicksPerSecond);
            // A packet whose time has come goes out without waiting for a frame here: at elapsed
            // 1.500, offsets of 1.490 and 1.500 both pass, and 1.510 waits. A time before the
            // start gives a negative offset and passes at once.
            while (!abortPlayback && offset > elapsed) {
                advance();
                co_await Engine::NextFrame();
                RetryHeld(elapsed, false);
            }
            // Counted when its time comes, before its bytes are fetched, so a packet cut off by a
            // stop during the fetch is included.
            m_played = ++played;
            {
                auto bytesWait = Buffer(at, n, n);
                co_await std::move(bytesWait);
            }
            if (abortPlayback) break;
            std::vector<std::uint8_t> packet = ReadAt(at, n);
            at += n;
            Offer(std::move(packet), elapsed);
        }
        // The last packets' streams get their last chance.
        while (!abortPlayback && !m_held.empty()) {
            // Play time keeps moving after the last packet, so each held packet is either taken or
            // reaches its deadline, and the loop ends.
            advance();
            co_await Engine::NextFrame();
            RetryHeld(elapsed, false);
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Playback stopped: ") + e.what());
    }

    // Steps 20 to 24: the end.
    if (abortPlayback) postPlaybackExperience.clear();
    abortPlayback = false;
    clearBusy();
    Engine::Debug::Log("Finished Session Playback");
    Engine::Debug::Log("Total Packets " + std::to_string(header.m_totalPackets));
    Engine::Debug::Log("Packets Processed = " + std::to_string(played));
    // With last set, packets that would still wait are dropped, so the time passed does not
    // matter. It comes before LogDropped so that these are in the count.
    RetryHeld(0, true);
    LogDropped();
    // Kept aside because ForgetSession sets m_session to null, while the watch test and the waits
    // below need the id.
    SessionGUID* recorded = m_session;
    if (m_dropPreview) {
        // Never entered: the watch ends, and the held data stays for the next play.
        if (recorded && NetSessions::WatchCount(recorded) > 0) NetSessions::UnwatchSession(recorded);
        ForgetSession();
        m_remapper.reset();
        complete();
        co_return;
    }
    if (ZorvikDynamicReality::isAR()) {
        // In AR the user leaves the recorded session first; the end's
        // message (or the completion) comes once the start experience is in.
        while (Loading()) co_await Engine::NextFrame();
        const auto doneA = std::make_shared<bool>(false);
        // Runs the completion if there is one, otherwise shows the closing dialog with the message
        // or, if that is empty, the standard text. Marking completionRan keeps complete() from
        // running the callback again.
        auto completionA = [once, doneA, message] {
            *doneA = true;
            if (once->completion) {
                if (!once->completionRan) {
                    once->completionRan = true;
                    once->completion();
                }
                return;
            }
            once->completionRan = true;
            if (NodeUI* ui = DialogBox::ui()) {
                DialogBoxParams params = message.empty() ? DialogBoxParams(LocalizedStrings::Menu_PlaybackFinished)
                                                         : DialogBoxParams(message);
                ui->Dialog(params.WithButtons(DialogButtons::OK));
            }
        };
        // The pre-switch callback runs here, before the switch is asked for; the later call in
        // complete() then does nothing.
        SetSessionInactive(recorded, completionA, postPlaybackExperience, runPreSwitch);
        // The waits run in order: one frame, then until the recorded session is no longer active,
        // then for the callback. The last one also ends when nothing is loading, so a callback
        // that does not come cannot block the end.
        co_await Engine::NextFrame();
        while (InSession(recorded)) co_await Engine::NextFrame();
        while (!*doneA && ExperienceSession::Instance() && Loading()) co_await Engine::NextFrame();
    }
    // A switch asked for while a load still finishes is refused: wait it out.
    while (Loading()) co_await Engine::NextFrame();
    // Outside AR this is where the session is normally left. In AR the wait above has already seen
    // it go, so this is usually false.
    const bool stillIn = InSession(recorded);
    if (stillIn) {
        // Leave first: the registry forgets the session once nothing stands in it.
        auto switched = std::make_shared<bool>(false);
        // The wait after this ends on the callback or as soon as the session is no longer active,
        // whichever comes first. The completion is left to complete().
        SetSessionInactive(recorded, [switched] { *switched = true; }, postPlaybackExperience, runPreSwitch);
        while (!*switched && InSession(recorded)) co_await Engine::NextFrame();
    }
    ForgetSession();
    m_remapper.reset();
    // Only this path and the failed start close the data. It stands before complete(), which
    // destroys the component.
    CloseData();
    complete();
}

}  // namespace Zorvik
