/*
 * Keeps a movie in step between the session host and its guests through four synchronised fields:
 * name, position, pause flag and screening id. PlayMovie sets the wanted name; Update compares it
 * with playingMovieName and loads or unloads to match, and the player's ready callback starts
 * MoviePlayerTask. On the host that task publishes the position; on a guest it pauses, waits,
 * seeks or reports lag in order to follow. Reports arrive at the host in ClientLagCallback, which
 * grants each member a limited amount of waiting per time window.
 */
#include "media/SceneVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetSyncTable.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneVideoPlayer, "Zorvik.SceneVideoPlayer",
                          Engine::Field("duckAudioIfActive", &Zorvik::SceneVideoPlayer::duckAudioIfActive),
                          Engine::Field("deactivateWhenPlaying", &Zorvik::SceneVideoPlayer::deactivateWhenPlaying),
                          Engine::Field("playOnStart", &Zorvik::SceneVideoPlayer::playOnStart),
                          Engine::Field("playOnStartMovieID", &Zorvik::SceneVideoPlayer::playOnStartMovieID),
                          Engine::Field("videoPlayerInterface", &Zorvik::SceneVideoPlayer::videoPlayerInterface));

ZORVIK_NET_SYNC_FIELDS(Zorvik::SceneVideoPlayer, "SceneVideoPlayer",
                       Zorvik::NetSync("Host_movieName", &Zorvik::SceneVideoPlayer::Host_movieName),
                       Zorvik::NetSync("HostMoviePosition", &Zorvik::SceneVideoPlayer::HostMoviePosition),
                       Zorvik::NetSync("hostIsPaused", &Zorvik::SceneVideoPlayer::hostIsPaused),
                       Zorvik::NetSync("movieScreeningGuid", &Zorvik::SceneVideoPlayer::movieScreeningGuid));

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogWarning;

namespace {
// Keeps a missing name apart from an empty one in the log; StopMovie leaves the first, HostReset
// the second.
std::string Text(const std::optional<std::string>& name) { return name ? *name : std::string("<null>"); }
}  // namespace

bool SceneVideoPlayer::IsHost() { return ExperienceSession::GetIsHost(); }

MovieStreams* SceneVideoPlayer::Feed() const { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// The owner pointer serves only as the key for removal. Adding twice under one owner gives two
// calls per event, and RemoveEventListener drops both.
void SceneVideoPlayer::AddEventListener(const void* owner, EventListener listener) {
    m_onEvent.emplace_back(owner, std::move(listener));
}

void SceneVideoPlayer::RemoveEventListener(const void* owner) {
    std::erase_if(m_onEvent, [owner](const auto& l) { return l.first == owner; });
}

void SceneVideoPlayer::Raise(EventType type) {
    // Works on a copy, so a listener may add or remove listeners while it runs; one removed during
    // the loop is still called this time. An exception is logged and the remaining listeners still
    // get the event.
    const auto listeners = m_onEvent;
    for (const auto& [owner, fn] : listeners) {
        try {
            if (fn) fn(type);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
}

// --- start-up ---

void SceneVideoPlayer::Start() {
    // OnFeaturesReady ignores messages while this flag is false, so it has to be set before
    // subscribing.
    m_featuresSubscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &SceneVideoPlayer::OnFeaturesReady));
}

void SceneVideoPlayer::OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready) {
    if (!ready || !m_featuresSubscribed) return;
    // Flag and subscription go together at the first message, so later ones cannot start the movie
    // a second time.
    m_featuresSubscribed = false;
    ObjectSync::UnSubscribe(MakeHandler(this, &SceneVideoPlayer::OnFeaturesReady));
    // Guests skip this, since the host's movie name reaches them through synchronisation.
    if (playOnStart && !playOnStartMovieID.empty() && IsHost())
        StartCoroutine(PlayMovieAfter(playOnStartMovieID, 5, 0.5));
}

void SceneVideoPlayer::OnEnable() {
    m_volumeSubscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &SceneVideoPlayer::OnVideoVolume));
    RegisterLagHandler();
}

void SceneVideoPlayer::OnDisable() {
    if (m_volumeSubscribed) ObjectSync::UnSubscribe(MakeHandler(this, &SceneVideoPlayer::OnVideoVolume));
    m_volumeSubscribed = false;
    ClearLagHandler();
}

void SceneVideoPlayer::OnDestroy() {
    if (m_featuresSubscribed) ObjectSync::UnSubscribe(MakeHandler(this, &SceneVideoPlayer::OnFeaturesReady));
    m_featuresSubscribed = false;
}

// MoviePlayerTask calls this again, which covers a NetObjects that did not exist yet in OnEnable.
// The handler holds a Ref because NetObjects keeps it and could call it after this component has
// gone.
void SceneVideoPlayer::RegisterLagHandler() {
    if (!NetObjects::exists()) return;
    Engine::Ref<SceneVideoPlayer> self(this);
    NetObjects::instance()->SetClientLagHandler([self](Engine::GameObject* avatar, float amount) {
        if (auto* me = self.get()) me->ClientLagCallback(avatar, amount);
    });
}

void SceneVideoPlayer::ClearLagHandler() {
    if (NetObjects::exists()) NetObjects::instance()->SetClientLagHandler({});
}

void SceneVideoPlayer::OnVideoVolume(const std::shared_ptr<ZorvikMixer::VideoVolChanged>& value) {
    if (!value) return;
    // The message carries a percentage: 40 gives a Uservolume of 0.4.
    Uservolume = float(*value) / 100.0f;
    if (auto* p = Player()) p->SetVolume(Uservolume);
}

// --- operations ---

void SceneVideoPlayer::PlayMovie(const std::string& movieName, ControlStyle controlStyle) {
    Log("SceneVideoPlayer.PlayMovie : " + movieName);
    hostIsPaused = false;
    ClientIsLagging = false;
    HostMoviePosition = 0;
    bufferingAllowance = InitialbufferingAllowance;
    ResetHostPause();
    m_controlStyle = controlStyle;
    // Setting the same name again would give Update no change to see, so a restart passes through
    // a state without a movie. StopMovie drops the name, Update has two seconds to react, and
    // RestartAfter then calls PlayMovie again, which finds no matching name and takes the normal
    // path.
    if (!movieName.empty() && Host_movieName && movieName == *Host_movieName) {
        playingMovieName = std::string();
        StopMovie();
        StartCoroutine(RestartAfter(movieName));
        return;
    }
    if (IsHost()) {
        // Zero stands for no screening, so the draw is repeated until the id is something else. A
        // fresh id lets guests notice a restart even when the name has not changed.
        std::int64_t guid = 0;
        while (guid == 0) {
            std::uint8_t bytes[8];
            Engine::SecureRandom::Fill(bytes);
            std::memcpy(&guid, bytes, sizeof guid);
        }
        movieScreeningGuid = guid;
    }
    // The load is left to Update, which finds that this name differs from playingMovieName.
    Host_movieName = movieName;
    Raise(EventType::Launch);
}

// The name is taken by value, as the caller's string may be gone after the wait. The control style
// was stored by PlayMovie and so survives the restart.
Engine::Coroutine SceneVideoPlayer::RestartAfter(std::string movieName) {
    co_await Engine::WaitForSecondsRealtime(2.0);
    PlayMovie(movieName, m_controlStyle);
}

// The player is deactivated here, but unloading is left to Update, which sees that the name no
// longer matches.
void SceneVideoPlayer::StopMovie() {
    ResetHostPause();
    Host_movieName.reset();
    hostIsPaused = false;
    ClientIsLagging = false;
    if (auto* p = Player()) p->Activate(false);
}

void SceneVideoPlayer::Stop() {
    CancelMoviePlayerTask();
    if (auto* p = Player(); p && p->IsPlaying()) {
        Raise(EventType::Stop);
        p->Stop();
    }
    // The order decides the end state: StopMovie leaves the name missing, and HostReset then makes
    // it an empty string with position and screening id at 0.
    StopMovie();
    HostReset();
    EnableSceneMusic(true);
}

void SceneVideoPlayer::HostReset() {
    HostMoviePosition = 0;
    hostIsPaused = false;
    movieScreeningGuid = 0;
    Host_movieName = std::string();
    ClientIsLagging = false;
}

void SceneVideoPlayer::PrepareToLeaveScene() {
    HostMoviePosition = 0;
    hostIsPaused = false;
    movieScreeningGuid = 0;
    Host_movieName = std::string();
}

void SceneVideoPlayer::PrepareForStart() {
    hostIsPaused = false;
    ClientIsLagging = false;
    HostMoviePosition = 0;
    bufferingAllowance = InitialbufferingAllowance;
}

void SceneVideoPlayer::ResetHostPause() {
    // A guest leaves here, so calling Play on a guest does not overwrite the pause flag received
    // from the host.
    if (!IsHost()) return;
    hostIsPaused = false;
    if (ClientIsLagging) Log("SceneVideoPlayer.ResetHostPause - clearing the client lag");
    ClientIsLagging = false;
}

void SceneVideoPlayer::Play() {
    Raise(EventType::Play);
    ResetHostPause();
    if (auto* p = Player()) p->Play();
    EnableSceneMusic(false);
}

void SceneVideoPlayer::Pause() {
    // The flag is synchronised, so a pause on the host reaches the guests. On a guest only the
    // local player is paused.
    if (IsHost()) hostIsPaused = true;
    if (auto* p = Player()) p->Pause(true);
    EnableSceneMusic(true);
}

void SceneVideoPlayer::SeekOffset(double seconds) {
    Raise(EventType::Seek);
    if (auto* p = Player()) p->SeekOffset(seconds);
    // Published at once and held at 0 or above: from 4 s, an offset of -10 gives 0.
    if (IsHost()) HostMoviePosition = std::max(0.0f, float(HostMoviePosition + seconds));
}

void SceneVideoPlayer::PlayUrl(const std::string& url) {
    if (auto* p = Player()) p->PlayUrl(url);
}

// --- queries ---

bool SceneVideoPlayer::IsPlayingMovie() {
    auto* p = Player();
    return p && p->IsPlaying() && !Empty(Host_movieName);
}
bool SceneVideoPlayer::IsBuffering() {
    auto* p = Player();
    return p && p->IsBuffering();
}
bool SceneVideoPlayer::IsPaused() {
    auto* p = Player();
    return p && p->IsPaused();
}
bool SceneVideoPlayer::IsLoading() {
    auto* p = Player();
    return p && p->IsLoading();
}
float SceneVideoPlayer::Position() {
    auto* p = Player();
    // The player counts in milliseconds, so 12500 gives 12.5. Without a player, or with a negative
    // position, the result is 0.
    return p ? std::max(0.0f, float(p->GetSeekPosition()) / 1000.0f) : 0.0f;
}
float SceneVideoPlayer::GetMediaLength() {
    auto* p = Player();
    return p ? std::max(0.0f, p->GetMediaLength()) : 0.0f;
}
std::string SceneVideoPlayer::MediaType() {
    auto* p = Player();
    return p ? p->GetMediaType() : std::string();
}
double SceneVideoPlayer::BitRate() {
    auto* p = Player();
    return p ? p->GetBitRate() : 0.0;
}
// Host_movieName holds a URL, hence the lookup by URL. Nothing is returned without a feed, a name
// or a matching entry.
std::optional<std::string> SceneVideoPlayer::GetMovieTitle() const {
    auto* feed = Feed();
    if (!feed || !Host_movieName) return std::nullopt;
    const auto* entry = feed->GetEntryFromUrl(*Host_movieName);
    if (!entry) return std::nullopt;
    return entry->title;
}

// --- lag reports ---

float SceneVideoPlayer::LagHold::Held(double now_s) {
    // Grants that are a full window old are dropped before the sum, so the window slides along
    // with the calls.
    std::erase_if(m_held, [now_s](const auto& h) { return now_s - h.first >= kLagWindow_s; });
    float held = 0;
    for (const auto& h : m_held) held += h.second;
    return held;
}

// Grants at most what is left of the member's share and records it. If the share were 10 s with 8
// already held, a request for 5 would be granted 2; with the share used up it gets 0 and nothing
// is recorded.
float SceneVideoPlayer::LagHold::Take(double now_s, float amount_s) {
    const float granted = std::min(amount_s, std::max(0.0f, kMaxLagHoldPerWindow_s - Held(now_s)));
    if (granted > 0) m_held.emplace_back(now_s, granted);
    return std::max(0.0f, granted);
}

void SceneVideoPlayer::ClientLagCallback(Engine::GameObject* avatar, float amount) {
    if (!IsHost() || !avatar) return;
    // The amount comes from another member, so NaN, infinite, zero and negative values are dropped
    // before they can enter the sums.
    if (!std::isfinite(amount) || amount <= 0) return;
    // One report per member per sync period, as an honest guest sends, and no
    // longer than the gap a guest would close by seeking.
    const double now = Engine::Time::unscaledTime();
    const int key = avatar->GetInstanceID();
    auto it = m_lagReports.find(key);
    // A report that comes too early leaves lastReport_s as it was, so a member that sends too
    // often is still heard once per period.
    if (it != m_lagReports.end() && now - it->second.lastReport_s < CheckSyncDuration) return;
    if (it == m_lagReports.end()) {
        // Room is made only when the table is full, and only by dropping members silent for a
        // whole window, whose grants have expired anyway. If that frees nothing, the new reporter
        // is ignored.
        if (m_lagReports.size() >= kMaxLagReporters)
            std::erase_if(m_lagReports, [now](const auto& kv) { return now - kv.second.lastReport_s >= kLagWindow_s; });
        if (m_lagReports.size() >= kMaxLagReporters) return;
        it = m_lagReports.emplace(key, LagHold()).first;
    }
    LagHold& hold = it->second;
    hold.lastReport_s = now;
    const std::string name = QualifiedName(Engine::Ref<Engine::GameObject>(avatar));
    const float granted = hold.Take(now, std::min(amount, ClientLagSkipThreshold));
    if (granted <= 0) {
        // The member has had its share of waits: it is left behind, and
        // catches up by seeking once far enough off.
        if (now - hold.leftBehindLogged_s >= kLagWindow_s) {
            hold.leftBehindLogged_s = now;
            LogWarning("SceneVideoPlayer.ClientLagCallback - " + name + " has held the screening for " +
                       std::to_string(int(kMaxLagHoldPerWindow_s)) + " s in the last " +
                       std::to_string(int(kLagWindow_s)) + " s: playing on without it");
        }
        return;
    }
    Log("SceneVideoPlayer.ClientLagCallback - " + name + " is lagging by " + std::to_string(granted));
    // Only noted here; MoviePlayerTask turns it into a wait on a later pass. A second report
    // before then replaces the amount and does not add to it.
    ClientIsLagging = true;
    ClientLagAmount = granted;
}

// Holds the target between 0 and the shorter of kMaxPosition_s and the media length, if the length
// is known. In a 120 s movie, 90.5 s gives 90500 and 200 s gives 120000, as long as the fixed
// limit is not lower. The bound is applied before the cast, because converting an out-of-range
// double to an integer is undefined.
std::int32_t SceneVideoPlayer::SeekTargetMs(double seconds) {
    double limit = kMaxPosition_s;
    if (auto* p = Player()) {
        const double length = p->GetMediaLength();
        if (std::isfinite(length) && length > 0) limit = std::min(limit, length);
    }
    if (!(seconds > 0)) return 0;  // NaN too
    return static_cast<std::int32_t>(std::min(seconds, limit) * 1000);
}

// --- per frame ---

void SceneVideoPlayer::Update() {
    auto* feed = Feed();
    // PrepareToLeaveScene empties the name; with this test that change causes no unloading while
    // the scene is being left.
    if (feed && feed->leavingScene) return;
    auto* p = Player();
    // Both sides are optional strings, so a missing name and an empty one also count as different.
    if (playingMovieName != Host_movieName) {
        if (Empty(Host_movieName)) {
            if (!p || !p->IsPlaying()) {
                UpdateChangedMovie();
            } else if (IsHost()) {
                UpdateChangedMovie();
                playingMovieName = Host_movieName;
            } else {
                const float c = float(p->GetSeekPosition()) / 1000.0f;
                // The host has ended the movie. A guest that is behind may play on while both
                // positions are past 5 s: with the host at 100 s, a guest at 97 s carries on and
                // one at 103 s stops. HostReset sets the position to 0, which stops a guest with a
                // positive position straight away.
                if (HostMoviePosition < c || c < 5 || HostMoviePosition < 5) {
                    playingMovieName = Host_movieName;
                    CancelMoviePlayerTask();
                    EndMovie();
                    p->Stop();
                    p->UnLoad();
                    EnableSceneMusic(true);
                    playingMovieName = std::string();
                }
            }
        } else if (IsHost()) {
            UpdateChangedMovie();
        } else {
            const MovieEntry* entry = feed ? feed->GetEntryFromUrl(*Host_movieName) : nullptr;
            if (!entry) {
                LogWarning("SceneVideoPlayer.Update - Host tells us to play movie, we know nothing about! " +
                           *Host_movieName);
            } else if (HostMoviePosition < entry->duration - 10) {
                // Joining needs more than 10 s left: in a 600 s movie a host at 580 s is followed,
                // while one at 595 s falls to the branch below.
                UpdateChangedMovie();
            } else {
                LogWarning("SceneVideoPlayer.Update - the host is in the last 10 s of " + *Host_movieName +
                           " (playing " + Text(playingMovieName) + ", host at " + std::to_string(HostMoviePosition) +
                           " s): skipping this screening");
                // Marks this screening as dealt with, so the test and its warning do not repeat on
                // the next frame.
                playingMovieName = Host_movieName;
            }
        }
    } else if (!IsHost() && movieScreeningGuid != prevGuid && prevGuid != 0) {
        // Same name but another id: the host has started the movie again. A prevGuid of 0 is
        // excluded above, as then no screening has been taken up yet.
        Log("SceneVideoPlayer.Update - movieScreeningGuid changed");
        UpdateChangedMovie();
    }
    // Follows the wanted movie and not the playing one, so the object switches as soon as the name
    // is set.
    if (auto* duck = duckAudioIfActive.get()) {
        const bool on = !Empty(Host_movieName);
        if (duck->activeSelf() != on) duck->SetActive(on);
    }
}

void SceneVideoPlayer::UpdateChangedMovie() {
    // With a task running, this call only tears the old movie down. playingMovieName and prevGuid
    // keep their values, so a mismatch that remains brings Update back here on a later frame, now
    // without a task, to do the load.
    if (moviePlayerTask) {
        CancelMoviePlayerTask();
        HostMoviePosition = 0;
        hostIsPaused = false;
        return;
    }
    prevGuid = movieScreeningGuid;
    auto* p = Player();
    // The other branch is reached only when no movie is wanted while one is still noted as
    // playing.
    if (!Empty(Host_movieName) || Empty(playingMovieName)) {
        playingMovieName = Host_movieName;
        for (auto& ref : deactivateWhenPlaying)
            if (auto* go = ref.get()) go->SetActive(false);
        if (!Empty(Host_movieName) && p) {
            p->Activate(true);
            Engine::Ref<SceneVideoPlayer> self(this);
            // Set before Load, so that a player that becomes ready quickly finds its callback in
            // place.
            p->SetOnReady([self] {
                if (auto* me = self.get()) me->OnMovieReady();
            });
            p->Load(*Host_movieName);
            if (!IsHost())
                if (auto* feed = Feed()) feed->ShowVideoControls(true);
        }
        // The movie stays silent until its task starts. With the remembered amount also at 0, the
        // first CheckMovieVolume sees a difference from any other user volume and applies it.
        if (p) p->SetVolume(0);
        currentlySetMovieVolumeAmount = 0;
    } else {
        EndMovie();
        if (p) {
            p->Stop();
            p->UnLoad();
        }
        playingMovieName = std::string();
    }
}

// Undoes what UpdateChangedMovie did for playback: the scene objects come back and a guest's
// controls go.
void SceneVideoPlayer::EndMovie() {
    for (auto& ref : deactivateWhenPlaying)
        if (auto* go = ref.get()) go->SetActive(true);
    if (!IsHost())
        if (auto* feed = Feed()) feed->ShowVideoControls(false);
}

// Stops and unloads the player even when no task is running. The handle is emptied because
// UpdateChangedMovie reads it to learn whether a movie is still being run.
void SceneVideoPlayer::CancelMoviePlayerTask() {
    if (moviePlayerTask) {
        StopCoroutine(moviePlayerTask);
        moviePlayerTask = {};
    }
    if (auto* p = Player()) {
        p->Stop();
        p->UnLoad();
    }
}

void SceneVideoPlayer::OnMovieReady() {
    EnableSceneMusic(false);
    // A task left from an earlier ready call is stopped first, so that two loops do not steer one
    // player.
    if (moviePlayerTask) StopCoroutine(moviePlayerTask);
    moviePlayerTask = StartCoroutine(MoviePlayerTask());
}

void SceneVideoPlayer::OnVideoEnded(bool completed) {
    // This is the signal for MoviePlayerTask, which cleans up and ends at its next check.
    hasFinished = true;
    if (completed)
        Raise(EventType::Completed);
    else
        Log("SceneVideoPlayer.OnVideoEnded - the movie was stopped");
}

void SceneVideoPlayer::CheckMovieVolume(bool force) {
    if (Uservolume != currentlySetMovieVolumeAmount || force) {
        if (auto* p = Player()) p->SetVolume(Uservolume);
        currentlySetMovieVolumeAmount = Uservolume;
    }
}

// Starts the countdown that isWaiting runs down; the player is paused here and resumed there.
void SceneVideoPlayer::WaitFor(float seconds) {
    WaitingForSeconds = seconds;
    if (auto* p = Player()) p->Pause(false);
}

// Counts the wait down and resumes the player itself. It also returns true on the frame that ends
// the wait, so the caller leaves that frame alone. A wait of 0.05 s with frames of 0.02 s goes to
// 0.03, then 0.01, and resumes on the third call.
bool SceneVideoPlayer::isWaiting() {
    if (WaitingForSeconds <= 0) return false;
    WaitingForSeconds -= float(Engine::Time::deltaTime());
    if (WaitingForSeconds > 0) return true;
    Log("SceneVideoPlayer.isWaiting: Finished waiting for other users, continuing play at " +
        std::to_string(Position()));
    WaitingForSeconds = 0;
    if (auto* p = Player()) p->Play();
    if (!hostIsPaused) ShowBuffer(MovieUI_2DControls::StatusReason::GuestBuffering, false);
    ShowBuffer(MovieUI_2DControls::StatusReason::HostBuffering, false);
    return true;
}

void SceneVideoPlayer::ShowBuffer(MovieUI_2DControls::StatusReason reason, bool show) {
    auto* feed = Feed();
    if (!feed) return;
    if (show)
        feed->EnableBufferDisplay(reason);
    else
        feed->DisableBufferDisplay(reason);
}

// Runs from ready to end, one pass per frame. The tests are ordered: the end first, then a wait in
// progress, then the host's part, and last the guest's, which handles pause and resume before
// drift.
Engine::Coroutine SceneVideoPlayer::MoviePlayerTask() {
    WaitingForSeconds = 0;
    ClientIsLagging = false;
    RegisterLagHandler();
    CheckMovieVolume(false);
    // Cleared before playback starts; a value left from the previous movie would end the loop on
    // its first pass.
    hasFinished = false;
    {
        Engine::Ref<SceneVideoPlayer> self(this);
        if (auto* p = Player()) {
            p->SetOnEnd([self](bool completed) {
                if (auto* me = self.get()) me->OnVideoEnded(completed);
            });
            p->Play();
        }
    }
    if (IsHost()) {
        ClientIsLagging = false;
        HostMoviePosition = 0;
    } else if (HostMoviePosition > 5) {
        // A guest joining late aims ahead of the host to make up for the time the seek takes: with
        // the host at 60 s and an allowance of 2, it seeks to 62 s.
        Raise(EventType::Seek);
        if (auto* p = Player()) p->SeekTo(SeekTargetMs(HostMoviePosition + bufferingAllowance));
    }
    bool markedPaused = false;
    co_await Engine::NextFrame();
    for (;;) {
        CheckMovieVolume(false);
        if (hasFinished) {
            WaitingForSeconds = 0;
            hostIsPaused = false;
            EnableSceneMusic(true);
            // The task empties its own handle, otherwise UpdateChangedMovie would take it for
            // still running and spend a call on cancelling it.
            moviePlayerTask = {};
            co_return;
        }
        if (isWaiting()) {
            co_await Engine::NextFrame();
            continue;
        }
        auto* p = Player();
        if (!p) {
            co_await Engine::NextFrame();
            continue;
        }
        if (IsHost()) {
            HostMoviePosition = float(p->GetSeekPosition()) * 0.001f;
            if (ClientIsLagging) {
                // Taken down before the wait, so one report causes one wait. During the wait
                // isWaiting skips this part, the published position stands still and the lagging
                // guest can close the gap.
                ClientIsLagging = false;
                WaitFor(ClientLagAmount);
                ShowBuffer(MovieUI_2DControls::StatusReason::GuestBuffering, true);
            }
            co_await Engine::NextFrame();
            continue;
        }
        if (!p->IsPlaying() && !p->IsPaused()) {
            co_await Engine::NextFrame();
            continue;
        }
        const float c = float(p->GetSeekPosition()) * 0.001f;
        const float h = HostMoviePosition;
        // Resumes a paused player unless the pause was already carried out for the host or a wait
        // is still running.
        if (p->IsPaused() && (!hostIsPaused || !markedPaused) && WaitingForSeconds <= 0) p->Play();
        if (hostIsPaused && !markedPaused) {
            // The guest pauses once it is within 1 s of the host. With the host paused at 50 s, a
            // guest at 49.5 s pauses, one at 53 s seeks back to 50 s, and one at 47 s plays on
            // until it is close enough.
            if (std::fabs(c - h) < 1) {
                PausedByHost = true;
                p->Pause(false);
                EnableSceneMusic(true);
                markedPaused = true;
                ShowBuffer(MovieUI_2DControls::StatusReason::HostPaused, true);
            } else if (c > h) {
                Raise(EventType::Seek);
                p->SeekTo(SeekTargetMs(h));
            }
            co_await Engine::NextFrame();
            continue;
        }
        if (!hostIsPaused && PausedByHost) {
            WaitingForSeconds = 0;
            // Both marks are cleared together, so that the host's next pause is carried out
            // afresh.
            markedPaused = false;
            PausedByHost = false;
            EnableSceneMusic(false);
            p->Play();
            ShowBuffer(MovieUI_2DControls::StatusReason::HostPaused, false);
            co_await Engine::NextFrame();
            continue;
        }
        if (!p->IsPaused() && !p->IsBuffering()) {
            // Drift is checked once per CheckSyncDuration, and the timer stands still while the
            // player is paused or buffering.
            CheckSyncTimeout -= float(Engine::Time::deltaTime());
            if (CheckSyncTimeout < 0) {
                CheckSyncTimeout = CheckSyncDuration;
                // Positive when this guest is behind. Past the skip threshold it seeks in either
                // direction; between the two thresholds a guest that is ahead waits and one that
                // is behind asks the host to wait.
                const float d = h - c;
                if (std::fabs(d) > ClientLagSkipThreshold) {
                    Raise(EventType::Seek);
                    // Until the limit is reached, each such seek aims a second further ahead than
                    // the last. With the host at 100.7 s and the allowance now 3, the target is
                    // 103 s.
                    if (bufferingAllowance < kMaxBufferingAllowance) bufferingAllowance += 1;
                    p->SeekTo(SeekTargetMs(std::floor(double(h) + bufferingAllowance)));
                } else if (d < -ClientLagThreshold) {
                    // A guest 3 s ahead has a d of -3 and so pauses for 3 s.
                    WaitFor(-d);
                    ShowBuffer(hostIsPaused ? MovieUI_2DControls::StatusReason::HostPaused
                                            : MovieUI_2DControls::StatusReason::HostBuffering,
                               true);
                } else if (d > ClientLagThreshold) {
                    auto* avatar = NetBehaviourAvatar::localInstance();
                    if (avatar && NetObjects::exists()) {
                        // Counted as the host counts it: past the share of
                        // waits the host gives one member, asking is no use.
                        const double now = Engine::Time::unscaledTime();
                        if (m_ownLagReports.Take(now, std::min(d, ClientLagSkipThreshold)) > 0) {
                            NetObjects::instance()->Network_ClientLagging(avatar->gameObject(), d);
                        } else if (now - m_ownLagReports.leftBehindLogged_s >= kLagWindow_s) {
                            m_ownLagReports.leftBehindLogged_s = now;
                            LogWarning("SceneVideoPlayer - the host has waited for us " +
                                       std::to_string(int(kMaxLagHoldPerWindow_s)) + " s in the last " +
                                       std::to_string(int(kLagWindow_s)) +
                                       " s and plays on: catching up by seeking");
                        }
                    }
                }
            }
        }
        co_await Engine::NextFrame();
    }
}

// --- scene music ---

void SceneVideoPlayer::EnableSceneMusic(bool on) {
    Log(std::string("SceneVideoPlayer.EnableSceneMusic ") + (on ? "true" : "false"));
    if (!ZorvikMixer::exists()) {
        LogWarning("SceneVideoPlayer.EnableSceneMusic - no mixer");
        return;
    }
    auto* mixer = ZorvikMixer::instance();
    // Off and on are not mirror images: off fades the scene master out, while on triggers the
    // scene's sounds again, as sequences or as clips depending on the mixer.
    if (!on) {
        mixer->FadeOutSceneMaster();
    } else if (mixer->UseSequenceContainers()) {
        mixer->retriggerSequenceEnabled = true;
        mixer->RetriggerAudioSequences();
    } else {
        mixer->RetriggerAudioClips();
    }
}

// --- play on start ---

Engine::Coroutine SceneVideoPlayer::PlayMovieAfter(std::string movieID, int frames, double delay_s) {
    // Five waits of 1 s come before the given frames and delay, so with 5 frames and 0.5 s the
    // movie is requested after about 5.5 s plus five frames.
    for (int i = 0; i < 5; ++i) {
        co_await Engine::WaitForSeconds(1.0);
        Log("Movie in : " + std::to_string(i));
    }
    co_await Engine::WaitFrames(frames);
    co_await Engine::WaitForSecondsRealtime(delay_s);
    Log("Playmovie " + movieID);
    PlayMovie(movieID, m_controlStyle);
    co_await Engine::WaitForSecondsRealtime(5.0);
    for (;;) {
        std::int32_t last = -100;
        for (;;) {
            co_await Engine::WaitForSecondsRealtime(1.0);
            auto* p = Player();
            const std::int32_t now = p ? p->GetSeekPosition() : 0;
            // Two equal readings a second apart count as the end: 30000, 31000, 31000 leaves the
            // loop. Without a player the reading is 0, so the second one leaves it.
            if (now == last) break;
            last = now;
        }
        // StopMovie drops the name, so the PlayMovie below takes its normal path and not the
        // restart branch with its own delay.
        StopMovie();
        co_await Engine::WaitForSecondsRealtime(2.0);
        PlayMovie(movieID, m_controlStyle);
        co_await Engine::WaitForSecondsRealtime(5.0);
    }
}

}  // namespace Zorvik
