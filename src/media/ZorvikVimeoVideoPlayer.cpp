/*
 * Takes one theatre movie from its link to its end: it prepares the stream, holds it paused on a
 * first frame until told to play, and watches it for stalls. PlayUrl starts the SignalReady
 * coroutine, which ends by calling OnReady; Play then shows the picture. Two states run side by
 * side: videoPlayerState for the steps this object has taken, playerState for what the stream and
 * the client report. Update polls the monitor, the fade and the stream every frame. Stop,
 * OnEndReached and OnLoadError are the ways back to the room.
 */
#include "media/ZorvikVimeoVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "backend/Features.h"
#include "backend/Profile.h"
#include "backend/ServerStatus.h"
#include "facts/ExperienceView.h"
#include "media/MovieButton.h"
#include "media/MovieEntry.h"
#include "media/MovieUI_2DControls.h"
#include "media/ZorvikVimeoVideo.h"
#include "media/MovieStreams.h"
#include "media/ProjectorRuntime.h"
#include "media/SceneVideoPlayer.h"
#include "media/TheatreControl.h"
#include "media/VideoCarousel.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/video/StreamPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "media/ZorvikVimeoVideoController.h"
#include "platform/audio/AudioSource.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/render/TextMesh.h"
#include "ui/panes/Notifications.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikVimeoVideoPlayer, "Zorvik.ZorvikVimeoVideoPlayer",
                          Engine::Field("vimeoPlayer", &Zorvik::ZorvikVimeoVideoPlayer::vimeoPlayer),
                          Engine::Field("MatFlat2D_stream", &Zorvik::ZorvikVimeoVideoPlayer::MatFlat2D_stream),
                          Engine::Field("MatFlat3D_stream", &Zorvik::ZorvikVimeoVideoPlayer::MatFlat3D_stream),
                          Engine::Field("MatSphere2D_stream", &Zorvik::ZorvikVimeoVideoPlayer::MatSphere2D_stream),
                          Engine::Field("MatSphere3D_stream", &Zorvik::ZorvikVimeoVideoPlayer::MatSphere3D_stream),
                          Engine::Field("useScreenFade", &Zorvik::ZorvikVimeoVideoPlayer::useScreenFade),
                          Engine::Field("fadeCapsuleObjectName", &Zorvik::ZorvikVimeoVideoPlayer::fadeCapsuleObjectName),
                          Engine::Field("fadeCapsule", &Zorvik::ZorvikVimeoVideoPlayer::fadeCapsule),
                          Engine::Field("worldAnchorTransform", &Zorvik::ZorvikVimeoVideoPlayer::worldAnchorTransform),
                          Engine::Field("debugText", &Zorvik::ZorvikVimeoVideoPlayer::debugText),
                          Engine::Field("MAX_BUFFERING_TIME_BEFORE_WARNING",
                                        &Zorvik::ZorvikVimeoVideoPlayer::MAX_BUFFERING_TIME_BEFORE_WARNING),
                          Engine::Field("BUFFER_COUNT_DURATION", &Zorvik::ZorvikVimeoVideoPlayer::BUFFER_COUNT_DURATION),
                          Engine::Field("MAX_BUFFER_OCCURENCES_IN_DURATION",
                                        &Zorvik::ZorvikVimeoVideoPlayer::MAX_BUFFER_OCCURENCES_IN_DURATION));

namespace Zorvik {

namespace {

using Log = void (*)(std::string_view);
void Say(const std::string& s) { Engine::Debug::Log(s); }
void Warn(const std::string& s) { Engine::Debug::LogWarning(s); }
void Fail(const std::string& s) { Engine::Debug::LogError(s); }

// Loading, ready, Paused and Buffering all count as playing, so this means that a movie is in
// hand, not that the picture moves. OnMoviePlayerStateChanged acts when the answer changes between
// the old state and the new one.
bool IsPlayingState(PlayerState s) {
    return s != PlayerState::Unknown && s != PlayerState::Done && s != PlayerState::Error;
}

VideoCarousel* Carousel() { return Engine::Object::FindObjectOfType<VideoCarousel>(); }
void EnableCarousel(bool on) {
    if (VideoCarousel* c = Carousel()) c->EnableCarousel(on);
}

std::vector<Engine::Ref<Engine::GameObject>> Tagged(const char* tag) {
    std::vector<Engine::Ref<Engine::GameObject>> out;
    for (Engine::Transform* t : Engine::Object::FindObjectsOfType<Engine::Transform>())
        if (t->gameObject()->CompareTag(tag)) out.emplace_back(t->gameObject());
    return out;
}

}  // namespace

const char* PlayerStateName(PlayerState s) {
    switch (s) {
        case PlayerState::Unknown: return "Unknown";
        case PlayerState::Loading: return "Loading";
        case PlayerState::started: return "started";
        case PlayerState::ready: return "ready";
        case PlayerState::videoStarted: return "videoStarted";
        case PlayerState::Paused: return "Paused";
        case PlayerState::Playing: return "Playing";
        case PlayerState::Buffering: return "Buffering";
        case PlayerState::Done: return "Done";
        case PlayerState::Error: return "Error";
    }
    // Reached for a value outside the enumeration, so a log line gets a name in that case too.
    return "Unknown";
}

const char* VideoPlayerStateName(VideoPlayerState s) {
    switch (s) {
        case VideoPlayerState::Stopped: return "Stopped";
        case VideoPlayerState::Starting: return "Starting";
        case VideoPlayerState::Loading: return "Loading";
        case VideoPlayerState::Ready: return "Ready";
        case VideoPlayerState::Playing: return "Playing";
        case VideoPlayerState::Stopping: return "Stopping";
    }
    return "Stopped";
}

// --- lifecycle ---

void ZorvikVimeoVideoPlayer::Awake() {
    // Start is held back for the scene load and sets this clock again, so the time spent loading
    // does not count into the first interval.
    lastStateChange = std::chrono::system_clock::now();
    // Held until the scene it came with has finished loading.
    DelayStartExt::DelayStartForSceneLoad(this);
}

namespace {
// OnEnable and OnDisable each build this handler anew, so Add and Remove can only meet through the
// HandlerKey: this object with 1 for spawning, and with 2 for moving in the handler below.
// Changing a number in one place alone would leave a handler behind that points at a dead object.
Handler<void(const void*, NetBehaviourAvatar::LocalAvatarSpawned&)> SpawnedHandler(ZorvikVimeoVideoPlayer* self) {
    return {HandlerKey(self, 1),
            [self](const void*, NetBehaviourAvatar::LocalAvatarSpawned&) { self->LocalAvatarChangedSeat(); }};
}
Handler<void(const void*, NetBehaviourAvatar::LocalAvatarMoved&)> MovedHandler(ZorvikVimeoVideoPlayer* self) {
    return {HandlerKey(self, 2),
            [self](const void*, NetBehaviourAvatar::LocalAvatarMoved&) { self->LocalAvatarChangedSeat(); }};
}
}  // namespace

void ZorvikVimeoVideoPlayer::OnEnable() {
    // m_seatListening pairs each Add with one Remove, so a repeated enable or disable does
    // nothing.
    if (m_seatListening) return;
    m_seatListening = true;
    EventHandlers::Add(SpawnedHandler(this));
    EventHandlers::Add(MovedHandler(this));
}

void ZorvikVimeoVideoPlayer::OnDisable() {
    if (!m_seatListening) return;
    m_seatListening = false;
    EventHandlers::Remove(SpawnedHandler(this));
    EventHandlers::Remove(MovedHandler(this));
}

// Puts the world anchor where the local avatar now is, after it spawns or moves. The rotation is
// left alone. Without an anchor or a local avatar nothing happens, and the next spawn or move
// event tries again.
void ZorvikVimeoVideoPlayer::LocalAvatarChangedSeat() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    if (!worldAnchorTransform || !local) return;
    worldAnchorTransform->SetPosition(local->transform()->position());
}

void ZorvikVimeoVideoPlayer::ShowStreamPlayerState() {
    if (!streamPlayer) {
        Say("ZorvikVimeoVideoPlayer.ShowStreamPlayerState: no stream player");
        return;
    }
    auto flag = [](bool b) { return b ? "yes" : "no"; };
    Say(std::string("ZorvikVimeoVideoPlayer.ShowStreamPlayerState: open ") + flag(streamPlayer->HasMedia()) +
        ", playing " + flag(streamPlayer->IsPlaying()) + ", paused " + flag(streamPlayer->IsPaused()) +
        ", finished " + flag(streamPlayer->IsFinished()) + ", stalled " + flag(streamPlayer->IsPlaybackStalled()) +
        ", at " + std::to_string(static_cast<long long>(streamPlayer->GetCurrentTimeMs())) + " of " +
        std::to_string(static_cast<long long>(streamPlayer->GetDurationMs())) + " ms");
}

void ZorvikVimeoVideoPlayer::UpdateDebugText() {
    if (!debugText) return;
    std::string text;
    for (const Engine::Camera* camera : Engine::Camera::allCameras()) {
        const Engine::Vector3 e = camera->transform()->rotation().eulerAngles();
        text += camera->gameObject()->name() + " " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
                std::to_string(e.z) + "\n";
    }
    debugText->text = text;
}

void ZorvikVimeoVideoPlayer::Start() {
    ResetBufferMonitoringPerVisit();
    lastStateChange = std::chrono::system_clock::now();
    StartCoroutine(InitPlayer());
    InitCapsuleFade();
    EnableCarousel(true);
    // The tagged objects are collected here once and kept, because HideObjects switches them off
    // and RestoreObjects needs the same references to switch them back on.
    hideOnPlay = Tagged("HideDuringVideo");
    hideDuring360 = Tagged("HideDuring360Video");
}

void ZorvikVimeoVideoPlayer::OnDestroy() {
    // The client's handlers go before Stop, so whatever CancelPlayback and ClearForNextMovie raise
    // no longer reaches an object that is being destroyed.
    if (isPlaying) {
        RemoveHandlers();
        Stop();
    }
    if (streamPlayer) streamPlayer->RemoveListener(this);
    // ScreenFade holds the fader as well, so it has to be taken out here or it would outlive this
    // object.
    if (fader) ScreenFade::Remove(fader);
}

void ZorvikVimeoVideoPlayer::Update() {
    // The monitor runs before UpdateStreamPlayer, so it judges isPaused as the last frame's poll
    // and the events since then left it.
    updateFrameStallStatus();
    Update_capsuleFade();
    UpdateDebugText();
    UpdateStreamPlayer();
}

// Finds the client and the stream player once the profile is ready, and shares them through the
// feed. A client the feed already has wins; otherwise the component on this object is taken,
// enabled and published to the feed, so other users of the feed get the same one. The stream
// player is shared in the same way, through the client.
Engine::Coroutine ZorvikVimeoVideoPlayer::InitPlayer() {
    auto profileReady = Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->IsReady(); });
    co_await profileReady;
    if (Features::exists() && Features::IsEnabled(Feature::VideoTheatres20190814)) {
        MovieStreams* feed = MovieStreams::exists() ? MovieStreams::instance() : nullptr;
        if (feed && feed->vimeoPlayer) vimeoPlayer = feed->vimeoPlayer;
        if (!vimeoPlayer) {
            vimeoPlayer = Engine::Ref<ZorvikVimeoPlayerMod>(gameObject()->GetComponent<ZorvikVimeoPlayerMod>());
            if (vimeoPlayer && feed) feed->vimeoPlayer = vimeoPlayer;
            if (vimeoPlayer) vimeoPlayer->SetEnabled(true);
        }
        if (!vimeoPlayer) {
            Fail("ZorvikVimeoVideoPlayer: no ZorvikVimeoPlayerMod to play with");
            co_return;
        }
        vimeoPlayer->useStreamPlugin = true;
        if (!vimeoPlayer->streamPlayer) {
            auto* own = gameObject()->GetComponent<Engine::StreamPlayer>();
            if (!own) own = gameObject()->AddComponent<Engine::StreamPlayer>();
            vimeoPlayer->streamPlayer = Engine::Ref<Engine::StreamPlayer>(own);
        }
        streamPlayer = vimeoPlayer->streamPlayer;
        SetUpStreamPlayer();
        // PlayUrl connects the handlers itself, so a movie started during this wait misses
        // nothing; AddHandlers below then finds HandlerAdded set and returns at once.
        auto settle = Engine::WaitForSecondsRealtime(2.0);
        co_await settle;
        auto frames = Engine::WaitFrames(3);
        co_await frames;
        AddHandlers();
        if (!TheatreControl::exists())
            Fail("Video Theatre is missing a TheatreControl component- Required for lighting and mesh visibility control");
    } else {
        Say("ZorvikVimeoVideoPlayer: the video theatres feature is disabled");
        auto wait = Engine::WaitForSecondsRealtime(3.0);
        co_await wait;
        if (Notifications::exists()) Notifications::instance()->Show(std::string("This feature is not enabled for you."));
    }
}

void ZorvikVimeoVideoPlayer::SetUpStreamPlayer() {
    if (!streamPlayer) return;
    // The plug-in opens and starts nothing by itself and does not loop.
    streamPlayer->autoOpen = false;
    streamPlayer->autoStart = false;
    streamPlayer->loop = false;
    // InitPlayer and PlayUrl both come through here, so the head's camera is looked up afresh for
    // every movie.
    if (Head::exists()) {
        streamPlayer->audioFocusTransform = Engine::Ref<Engine::Transform>(Head::instance()->ActiveCameraTransform());
        streamPlayer->audioHeadTransform = streamPlayer->audioFocusTransform;
    }
    // This runs again for each movie; without the removal first, a second listener could deliver
    // every stream event twice.
    streamPlayer->RemoveListener(this);
    streamPlayer->AddListener(this, [this](Engine::StreamPlayer*, Engine::StreamPlayer::EventType t,
                                           Engine::StreamPlayer::ErrorCode c) {
        OnMediaPlayerEvent(static_cast<int>(t), static_cast<int>(c));
    });
}

void ZorvikVimeoVideoPlayer::AddHandlers() {
    if (HandlerAdded) return;
    if (!vimeoPlayer) {
        Warn("ZorvikVimeoVideoPlayer: no client to listen to");
        return;
    }
    // Set only after a client was found, so a call that came too early can be repeated later.
    HandlerAdded = true;
    vimeoPlayer->OnVideoMetadataLoadRet.Add(this, [this](VimeoStatus s) { OnMetadata(s); });
    vimeoPlayer->OnLoadErrorRet.Add(this, [this](VimeoStatus s) { OnLoadError(s); });
    vimeoPlayer->OnLoopPointReached.Add(this, [this] { OnEndReached(); });
    vimeoPlayer->OnSeekEnded.Add(this, [this] { EndSeeking(); });
    // The state goes to Error first, which hides the loading screen and the controls; then the
    // ready protocol is cancelled so that it cannot call OnReady for a failed movie; last, the
    // scene's player is told to stop.
    vimeoPlayer->OnVideoError.Add(this, [this] {
        OnMoviePlayerStateChanged(playerState, PlayerState::Error);
        CancelSignalReadyTask();
        if (MovieStreams::exists() && MovieStreams::instance()->videoPlayer) MovieStreams::instance()->videoPlayer->StopMovie();
    });
}

void ZorvikVimeoVideoPlayer::RemoveHandlers() {
    if (!HandlerAdded) return;
    if (!vimeoPlayer) {
        Warn("ZorvikVimeoVideoPlayer: no client to stop listening to");
        return;
    }
    HandlerAdded = false;
    vimeoPlayer->OnVideoMetadataLoadRet.Remove(this);
    vimeoPlayer->OnLoadErrorRet.Remove(this);
    vimeoPlayer->OnLoopPointReached.Remove(this);
    vimeoPlayer->OnSeekEnded.Remove(this);
    vimeoPlayer->OnVideoError.Remove(this);
}

// The caller must already hold a client, as it is used here without a test. SignalReady goes on
// without waiting for the outcome; a failure shows up later as a load error or as missing
// metadata.
void ZorvikVimeoVideoPlayer::SignIn() {
    vimeoPlayer->buildMode = false;
    vimeoPlayer->signInError = false;
    vimeoPlayer->SignIn(ZorvikVimeoPlayerMod::AccessToken());
    Say(std::string("ZorvikVimeoVideoPlayer: signing in, signed in before: ") + (vimeoPlayer->IsSignedIn() ? "yes" : "no"));
}

// --- the ready protocol ---

void ZorvikVimeoVideoPlayer::Load(const std::string& nameOrUrl) {
    Say("ZorvikVimeoVideoPlayer.Load " + nameOrUrl);
    PlayUrl(nameOrUrl);
}

// Sets up a new movie and starts SignalReady, then returns long before anything can be seen;
// OnReady tells when Play may be called. Repeating it during an earlier load is allowed and drops
// that load.
void ZorvikVimeoVideoPlayer::PlayUrl(const std::string& url) {
    Say("ZorvikVimeoVideoPlayer.PlayUrl " + url);
    OnMoviePlayerStateChanged(playerState, PlayerState::Loading);
    EnableCarousel(false);
    MovieButton::Enable(false);
    SetvideoPlayerState(VideoPlayerState::Starting);
    MovieStreams* feed = MovieStreams::exists() ? MovieStreams::instance() : nullptr;
    // The client and the stream player are filled in from whichever side has them, because PlayUrl
    // can be called before InitPlayer has got that far.
    if (!vimeoPlayer && feed) vimeoPlayer = feed->vimeoPlayer;
    if (!streamPlayer && vimeoPlayer) streamPlayer = vimeoPlayer->streamPlayer;
    if (!streamPlayer) streamPlayer = Engine::Ref<Engine::StreamPlayer>(gameObject()->GetComponent<Engine::StreamPlayer>());
    if (vimeoPlayer && !vimeoPlayer->streamPlayer) vimeoPlayer->streamPlayer = streamPlayer;
    SetUpStreamPlayer();
    RemoveHandlers();
    AddHandlers();
    MovieEntry* entry = feed ? feed->GetEntryFromUrl(url) : nullptr;
    Currententry = entry;
    if (!entry) Say("ZorvikVimeoVideoPlayer: no feed entry for " + url);
    // Only a feed entry's own download plays from the device: its bare file
    // name inside the download folder. A link of any other form is streamed.
    playlocal = false;
    urlToPlay = url;
    if (entry) {
        entry->unwatched = false;
        feed->WriteToPrefs();
        const std::string name = MovieStreams::CheckedLocalFile(entry->localfile);
        if (!name.empty()) {
            const std::string path = ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + name;
            // The error_code overload answers false for an unreadable path instead of throwing.
            // urlToPlay then still holds the link, so the movie is streamed.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                playlocal = true;
                urlToPlay = path;
            } else {
                Say("ZorvikVimeoVideoPlayer: the downloaded copy is missing: " + path);
                entry->localfile.clear();
            }
        }
    }
    // The old protocol has to end before the new one starts, or two coroutines would drive the
    // same players. Cancelling also hides the loading screen, so it must come before the line
    // below that shows it.
    if (SignalReadyTask) {
        Say("ZorvikVimeoVideoPlayer: a ready protocol was running; it is cancelled");
        CancelSignalReadyTask();
    }
    if (feed && feed->isInTheatre()) feed->ShowLoadingscreen(true);
    SignalReadyTask = StartCoroutine(SignalReady());
}

// Callers co_return straight after this, because the stop may cancel the very coroutine they run
// in.
void ZorvikVimeoVideoPlayer::TimedOut(const std::string& what) {
    Fail("ZorvikVimeoVideoPlayer: timed out " + what);
    if (MovieStreams::exists()) MovieStreams::instance()->ShowErrrorMessage_TimedOut();
    StopScenePlayer();
}

// Goes through the scene's player when there is one, so that it takes part in the stop; this
// object's own Stop is called directly only without it.
void ZorvikVimeoVideoPlayer::StopScenePlayer() {
    if (MovieStreams::exists() && MovieStreams::instance()->videoPlayer)
        MovieStreams::instance()->videoPlayer->Stop();
    else
        Stop();
}

// The ready protocol: clear the last movie, load the new one, play it unseen until a frame
// arrives, pause it and call OnReady. The limits count frames, not seconds: 600 frames last 10 s
// at 60 frames per second but 20 s at 30. A wait that passes its limit ends in TimedOut, and
// OnReady is not called.
Engine::Coroutine ZorvikVimeoVideoPlayer::SignalReady() {
    SetvideoPlayerState(VideoPlayerState::Loading);
    if (vimeoPlayer) {
        vimeoPlayer->ClearForNextMovie();
        SignIn();
    }
    int w = 0;
    auto f1 = Engine::NextFrame();
    co_await f1;
    // Stopping and closing the old stream are spread over several frames, so the plug-in gets
    // updates in between and before the next video is opened.
    if (streamPlayer) {
        streamPlayer->Stop();
        auto f2 = Engine::NextFrame();
        co_await f2;
        streamPlayer->CloseMedia();
        auto f3 = Engine::WaitFrames(2);
        co_await f3;
    }
    ShowStreamPlayerState();
    if (!vimeoPlayer && MovieStreams::exists()) vimeoPlayer = MovieStreams::instance()->vimeoPlayer;
    if (!vimeoPlayer) {
        Fail("vimeoPlayer is null?");
        co_return;
    }
    // Has to come before the fade and the load: it sets is360, which decides about the fade below,
    // and binds the stream to the surface of the new layout.
    SetOutputObjectAndMaterial();
    // AddStreamRenderer has just enabled the renderer. It goes off again so that no old or empty
    // picture is seen while the movie loads.
    if (targetRenderer) targetRenderer->enabled = false;
    if (outputscreen) outputscreen->SetActive(false);
    if (is360) {
        FadeToBlackHideScene();
        // The load waits for full black, so a 360 movie's change of surroundings is over before
        // the stream opens.
        while (FadeIsActive) {
            auto f = Engine::NextFrame();
            co_await f;
        }
    }
    if (targetRenderer) targetRenderer->enabled = false;
    if (outputscreen) outputscreen->SetActive(false);
    // Chosen before the load, because the client picks the file by selectedResolution.
    vimeoPlayer->selectedResolution = SetSuitableResolution();
    // Cleared before the new video is opened, so that a frame of the last one cannot end the wait
    // for the first frame.
    FirstFrameNowAvailable = false;
    if (playlocal)
        vimeoPlayer->PlayVideoLocal(urlToPlay);
    else
        vimeoPlayer->PlayVideo(urlToPlay);
    w = 0;
    Say("ZorvikVimeoVideoPlayer: waiting for the metadata");
    while (!vimeoPlayer->IsVideoMetadataLoaded()) {
        auto f = Engine::NextFrame();
        co_await f;
        // The counter is raised before the test: with a limit of 600 it is the 601st frame without
        // metadata that gives up.
        if (++w > TIMEOUT_GETMETADATA) {
            TimedOut("waiting for the video's metadata");
            co_return;
        }
    }
    Say("ZorvikVimeoVideoPlayer: metadata loaded");
    // The movie plays with its renderer off, just to bring up a first frame; the priming pause
    // further down holds it there until Play.
    Player_Play();
    auto f4 = Engine::NextFrame();
    co_await f4;
    w = 0;
    Say("ZorvikVimeoVideoPlayer: waiting for the first frame");
    while (!FirstFrameNowAvailable) {
        // Switched off again on each frame of the wait, so anything that enables the renderer
        // meanwhile does not show an unfinished picture for long.
        if (targetRenderer) targetRenderer->enabled = false;
        auto f = Engine::NextFrame();
        co_await f;
        if (++w > TIMEOUT_FIRSTFRAME) {
            ShowStreamPlayerState();
            if (streamPlayer && streamPlayer->IsPlaybackStalled()) Fail("ZorvikVimeoVideoPlayer: the stream is stalled");
            TimedOut("waiting for the first frame");
            co_return;
        }
    }
    Say("ZorvikVimeoVideoPlayer: first frame; waiting for play");
    w = 0;
    while (playerState != PlayerState::Playing) {
        if (targetRenderer) targetRenderer->enabled = false;
        auto f = Engine::NextFrame();
        co_await f;
        if (++w > TIMEOUT_WAITPLAY) {
            TimedOut("waiting for the video to play");
            co_return;
        }
    }
    Say("ZorvikVimeoVideoPlayer: playing; priming pause");
    auto f5 = Engine::NextFrame();
    co_await f5;
    Player_Pause();
    auto f6 = Engine::NextFrame();
    co_await f6;
    Say("ZorvikVimeoVideoPlayer: waiting for the pause");
    w = 0;
    while (playerState == PlayerState::Playing) {
        // UpdateStreamPlayer looks for the same pause, and whichever sees it first moves the state
        // out of Playing. The change also refreshes isPaused from the stream, so the pause is not
        // reported a second time.
        if (streamPlayer && streamPlayer->IsPaused()) OnMoviePlayerStateChanged(playerState, PlayerState::Paused);
        auto f = Engine::NextFrame();
        co_await f;
        if (playerState != PlayerState::Playing) break;
        if (++w > TIMEOUT_WAITPAUSE) {
            TimedOut("waiting for the priming pause");
            co_return;
        }
    }
    while (FadeIsActive) {
        auto f = Engine::NextFrame();
        co_await f;
    }
    // A 360 movie shows its paused first frame from here on, as the black lifts. A flat screen
    // stays dark until Play calls EnableScreen.
    if (is360) {
        FadeFromBlack();
        EnableScreen();
    }
    SetvideoPlayerState(VideoPlayerState::Ready);
    Say("ZorvikVimeoVideoPlayer: ready");
    // Cleared before OnReady: a handler that calls Play or Stop must not cancel the coroutine it
    // runs in, and updateFrameStallStatus does no work as long as this handle is set.
    SignalReadyTask = {};
    if (OnReady)
        OnReady();
    else
        Say("ZorvikVimeoVideoPlayer: ready, and nobody to tell");
}

// Can be called at any time. The loading screen is hidden only if a protocol was really running,
// so a call without one changes nothing on screen.
void ZorvikVimeoVideoPlayer::CancelSignalReadyTask() {
    if (SignalReadyTask) {
        StopCoroutine(SignalReadyTask);
        SignalReadyTask = {};
        if (MovieStreams::exists()) MovieStreams::instance()->ShowLoadingscreen(false);
    }
}

// --- resolution ---

std::optional<int> ZorvikVimeoVideoPlayer::ResolutionForQualityIndex(int index) {
    // Index 1 gives 0, which is the adaptive choice and not a missing one; that is why an index
    // outside 1 to 7 gives none, which makes SetSuitableResolution choose by itself.
    switch (index) {
        case 1: return 0;
        case 2: return 2160;
        case 3: return 1440;
        case 4: return 1080;
        case 5: return 720;
        case 6: return 540;
        case 7: return 360;
        default: return std::nullopt;
    }
}

// Goes by the display first and the connection second. Company costs one step: on a cellular
// connection a lone viewer gets 720 and a viewer with others 540. A magic window gets the largest
// step that fits its height, so 900 lines give 720, and anything under 540 gives 360.
int ZorvikVimeoVideoPlayer::AutomaticResolution(const Viewing& v) {
    if (v.magicWindow) {
        if (v.screenHeight >= 1080) return 1080;
        if (v.screenHeight >= 720) return 720;
        if (v.screenHeight >= 540) return 540;
        return 360;
    }
    if (v.standalone) return v.alone ? 2160 : 1440;
    if (v.serverStatus) {
        if (v.cellular) return v.alone ? 720 : 540;
        return v.alone ? 1080 : 720;
    }
    return 1080;
}

int ZorvikVimeoVideoPlayer::SetSuitableResolution() {
    // The user's quality setting wins over the automatic choice. Both are read for each movie, so
    // a change of setting, connection or company counts from the next load on.
    if (MovieStreams::PlayerSettingsAvailable() && MovieStreams::exists())
        if (auto r = ResolutionForQualityIndex(MovieStreams::instance()->MovieQualityIndex)) {
            Say("ZorvikVimeoVideoPlayer: resolution from the settings " + std::to_string(*r));
            return *r;
        }
    Viewing v;
    v.magicWindow = ZorvikDynamicReality::isMagicWindow();
    v.screenHeight = Engine::Screen::height();
    v.standalone = DetectedDevice::isStandalone || DetectedDevice::isWindowsStandalone;
    // Set before cellular, which relies on it: without a server status its instance must not be
    // asked for the connection type.
    v.serverStatus = ServerStatus::exists();
    v.cellular = v.serverStatus && ServerStatus::instance()->GetConnectionType() == ServerStatus::ConnectionType::Cellular;
    v.alone = ExperienceSession::GetIsAlone();
    const int r = AutomaticResolution(v);
    Say("ZorvikVimeoVideoPlayer: screen " + std::to_string(Engine::Screen::width()) + " x " +
        std::to_string(v.screenHeight) + ", resolution " + std::to_string(r) + "p");
    return r;
}

std::string ZorvikVimeoVideoPlayer::MetadataCaption(const ZorvikVimeoVideo& video) {
    // A file of 60000000 bytes lasting 120 s gives 500000 bytes per second; a length of 0 gives 0.
    // The size is that of the file chosen last, so it reads 0 as long as none has been chosen.
    const std::int64_t perSecond =
        video.duration > 0 ? static_cast<std::int64_t>(static_cast<double>(video.size) / video.duration) : 0;
    std::ostringstream caption;
    caption << video.width << " x " << video.height << " Duration :" << video.duration << " Size :" << video.size
            << " Est Data:" << perSecond << " Bytes per Second ";
    return caption.str();
}

// --- control ---

void ZorvikVimeoVideoPlayer::Player_Play() {
    if (vimeoPlayer) vimeoPlayer->Play();
    // The stream is started directly only when the client's controller is ready and a medium is
    // open. A call that comes earlier reaches the client alone.
    if (streamPlayer && vimeoPlayer && vimeoPlayer->controllerReady && streamPlayer->HasMedia()) streamPlayer->Play();
}

void ZorvikVimeoVideoPlayer::Player_Pause() {
    if (streamPlayer) streamPlayer->Pause();
    if (vimeoPlayer) vimeoPlayer->Pause();
}

// Shows the movie that SignalReady left paused on its first frame. The connection monitor calls it
// too, to undo its own pause.
void ZorvikVimeoVideoPlayer::Play() {
    if (MovieStreams::exists()) {
        MovieStreams* feed = MovieStreams::instance();
        feed->ShowLoadingscreen(false);
        if (feed->playerControls) feed->playerControls->EnableControls();
    }
    // The counters are reset before the state becomes Playing, since from then on
    // updateFrameStallStatus counts with them.
    ResetBufferMonitoringPerViewing();
    HideObjects();
    SetvideoPlayerState(VideoPlayerState::Playing);
    // Must be cleared before the stream resumes; otherwise UpdateStreamPlayer would take this for
    // an unwanted resume and pause the stream again.
    PausedViaUI = false;
    Player_Play();
    if (!is360) EnableScreen();
}

// An empty videoId means that no video is in hand, and the call is ignored. fromUI is remembered
// because the monitor may undo its own pauses but not the user's. videoPlayerState stays Playing
// during a pause; the pause shows in playerState and isPaused.
void ZorvikVimeoVideoPlayer::Pause(bool fromUI) {
    if (!vimeoPlayer || vimeoPlayer->videoId.empty()) return;
    EndSeeking();
    PausedViaUI = fromUI;
    Say(std::string("ZorvikVimeoVideoPlayer.Pause") + (fromUI ? " by the user" : ""));
    if (streamPlayer)
        streamPlayer->Pause();
    else
        vimeoPlayer->Pause();
}

void ZorvikVimeoVideoPlayer::Stop() {
    EnableCarousel(true);
    CancelSignalReadyTask();
    if (vimeoPlayer) {
        vimeoPlayer->CancelPlayback();
        vimeoPlayer->ClearForNextMovie();
    }
    if (streamPlayer && streamPlayer->HasMedia()) {
        streamPlayer->Stop();
        streamPlayer->CloseMedia();
    }
    // The players above are released even on a repeated call. The rest, with OnEnd among it, is
    // skipped while the state is still Stopping, so one stop is not announced twice.
    if (videoPlayerState == VideoPlayerState::Stopping) {
        Warn("Stop called, playerstate was already 'done'");
        return;
    }
    SetvideoPlayerState(VideoPlayerState::Stopping);
    IsSeeking = false;
    if (MovieStreams::exists()) {
        MovieStreams* feed = MovieStreams::instance();
        feed->ShowLoadingscreen(false);
        feed->ShowVideoControls(false);
        // Not while the theatre is being left: its button goes with it.
        if (!feed->leavingScene) feed->ShowMovieMenuButton();
    }
    // For a movie still in hand this change does the clean-up: a 360 movie fades back to the room,
    // a flat one has its screens hidden.
    OnMoviePlayerStateChanged(playerState, PlayerState::Done);
    // False says that the movie was stopped; OnEndReached passes true for one that played to its
    // end.
    if (OnEnd) OnEnd(false);
    RestoreObjects();
}

// Lets go of the stream without touching either state, so OnEnd is not called and hidden objects
// stay hidden.
void ZorvikVimeoVideoPlayer::UnLoad() {
    CancelSignalReadyTask();
    if (streamPlayer) {
        streamPlayer->Stop();
        streamPlayer->CloseMedia();
    }
}

// The value is kept and set again when the stream reports Started, so a volume chosen before
// playback is not lost. With the engine's player in use, the client's configured audio source
// comes first, then the controller's, and the player's own track 0 is the last resort.
void ZorvikVimeoVideoPlayer::SetVolume(float v) {
    userVolume = v;
    Engine::VideoPlayer* engine = vimeoPlayer ? vimeoPlayer->EnginePlayer() : nullptr;
    if (streamPlayer && !engine)
        streamPlayer->SetVolume(userVolume);
    else if (vimeoPlayer && vimeoPlayer->audioSource)
        vimeoPlayer->audioSource->volume = userVolume;
    else if (auto* c = vimeoPlayer ? vimeoPlayer->videoController.get() : nullptr; c && c->audioSource)
        c->audioSource->volume = userVolume;
    else if (engine)
        engine->SetDirectAudioVolume(0, userVolume);
    else
        Warn("ZorvikVimeoVideoPlayer: no player to set the volume " + std::to_string(v) + " on");
}

// Activating does nothing here. Deactivating during a movie moves the state to Done, which cleans
// up the screens but does not call OnEnd.
void ZorvikVimeoVideoPlayer::Activate(bool active) {
    if (!active && isPlaying) OnMoviePlayerStateChanged(playerState, PlayerState::Done);
}

// In milliseconds for both players: the engine's 12.5 s become 12500. An int32 holds a little over
// 24 days of them. Without a player the answer is 0.
std::int32_t ZorvikVimeoVideoPlayer::GetSeekPosition() {
    if (Engine::VideoPlayer* engine = vimeoPlayer ? vimeoPlayer->EnginePlayer() : nullptr)
        return static_cast<std::int32_t>(engine->time() * 1000);
    return streamPlayer ? static_cast<std::int32_t>(streamPlayer->GetCurrentTimeMs()) : 0;
}

// In seconds, unlike GetSeekPosition. The engine's player knows only frames: 2700 of them at 30
// per second give 90 s. A rate or count below 1 gives 0, which SeekTo reads as an unknown length,
// and it keeps the division from a zero rate.
float ZorvikVimeoVideoPlayer::GetMediaLength() {
    if (Engine::VideoPlayer* engine = vimeoPlayer ? vimeoPlayer->EnginePlayer() : nullptr) {
        if (engine->frameRate() < 1 || engine->frameCount() < 1) return 0;
        return static_cast<float>(double(engine->frameCount()) / engine->frameRate());
    }
    return streamPlayer ? static_cast<float>(streamPlayer->GetDurationMs() / 1000.0) : 0.0f;
}

double ZorvikVimeoVideoPlayer::GetBitRate() {
    return streamPlayer ? double(streamPlayer->GetCurrentVideoTrackBitrate()) + streamPlayer->GetCurrentAudioTrackBitrate() : 0;
}

bool ZorvikVimeoVideoPlayer::IsPlaying() { return IsPlayingState(playerState); }

void ZorvikVimeoVideoPlayer::SeekTo(std::int32_t ms) {
    const float length = GetMediaLength();
    StartSeeking();
    // Written as a negation so that a length that is not a number lands here as well.
    if (!(length > 0)) {
        // A live stream, or one whose length is not known yet: the target is
        // the absolute position.
        Say("ZorvikVimeoVideoPlayer.SeekTo " + std::to_string(ms) + " ms without a known length: absolute");
        if (streamPlayer) streamPlayer->SeekFast(std::max<std::int32_t>(ms, 0));
        return;
    }
    // The target goes by its share of the length: 30000 ms of 120 s is 0.25, and 0.25 of the
    // stream's 120000 ms is 30000 again. The client's Seek takes the share itself.
    if (streamPlayer)
        streamPlayer->SeekFast(ms / 1000.0 / length * streamPlayer->GetDurationMs());
    else if (vimeoPlayer)
        vimeoPlayer->Seek(ms / 1000.0 / length);
}

void ZorvikVimeoVideoPlayer::SeekOffset(double s) {
    StartSeeking();
    Engine::VideoPlayer* engine = vimeoPlayer ? vimeoPlayer->EnginePlayer() : nullptr;
    if (!engine && streamPlayer && streamPlayer->GetDurationMs() > 0) {
        // The target is held inside the video: 10 s back from second 5 lands on 0, and a jump past
        // the end lands on the end.
        const double to = std::clamp(streamPlayer->GetCurrentTimeMs() + s * 1000, 0.0, streamPlayer->GetDurationMs());
        streamPlayer->SeekFast(to);
        return;
    }
    // The fallback seeks by frames.
    if (!engine) return;
    const double frames = std::abs(s) * engine->frameRate();
    if (s < 0) {
        vimeoPlayer->SeekBackward(frames);
    } else if (engine->frameCount() > 0) {
        // Unlike the stream, the fallback stops the movie when the jump goes past the last frame:
        // at frame 2600 of 2700, 10 s at 30 frames per second make 300 frames, and 2900 is too
        // far.
        if (double(engine->frame()) + frames <= double(engine->frameCount()))
            vimeoPlayer->SeekForward(frames);
        else
            Stop();
    }
}

void ZorvikVimeoVideoPlayer::SeekToFrame(std::int64_t) { Fail("SeekToFrame called - nobody dun tha before"); }

// --- states ---

void ZorvikVimeoVideoPlayer::SetvideoPlayerState(VideoPlayerState s) {
    // Looked up by the new state, each entry names the state expected before it: the fourth,
    // Loading, belongs to Ready. The order must therefore follow the enumerators. Stopped is
    // accepted after any state. An unexpected step is logged but still taken, so a Stop during
    // Loading warns and goes through.
    static constexpr VideoPlayerState kExpected[] = {VideoPlayerState::Stopped, VideoPlayerState::Stopped,
                                                     VideoPlayerState::Starting, VideoPlayerState::Loading,
                                                     VideoPlayerState::Ready, VideoPlayerState::Playing};
    const VideoPlayerState was = videoPlayerState;
    if (s != VideoPlayerState::Stopped && was != kExpected[static_cast<int>(s)])
        Warn(std::string("SetvideoPlayerState: ") + VideoPlayerStateName(s) + " is not valid after " + VideoPlayerStateName(was));
    Say(std::string("SetvideoPlayerState: ") + VideoPlayerStateName(was) + " -> " + VideoPlayerStateName(s));
    if (s == VideoPlayerState::Playing && was == VideoPlayerState::Ready) Say("SetvideoPlayerState: playback buttons enabled");
    if (was == VideoPlayerState::Playing && s != VideoPlayerState::Playing) Say("SetvideoPlayerState: playback buttons disabled");
    videoPlayerState = s;
}

// Stream events, polls and errors all come together here, and callers pass the current playerState
// as from. The work is done on the change between the two, so a repeated report, such as Playing
// after Playing, does not start or clean up anything again.
void ZorvikVimeoVideoPlayer::OnMoviePlayerStateChanged(PlayerState from, PlayerState to) {
    const auto now = std::chrono::system_clock::now();
    const double since = std::chrono::duration<double>(now - lastStateChange).count();
    lastStateChange = now;
    if (from == PlayerState::Buffering) {
        // The newest episode counts half: an average of 2 s followed by an episode of 4 s gives 3
        // s.
        m_bufferingAverage = (m_bufferingAverage + static_cast<float>(since)) / 2;
        Say("ZorvikVimeoVideoPlayer: buffered " + std::to_string(since) + " s, average " + std::to_string(m_bufferingAverage));
    }
    playerState = to;
    Say(std::string("ZorvikVimeoVideoPlayer: ") + PlayerStateName(from) + " -> " + PlayerStateName(to));
    const bool playingBefore = IsPlayingState(from);
    const bool errorNow = to == PlayerState::Error && from != PlayerState::Error;
    // Leaving the states that count as playing, whether to Done, Error or Unknown. This is the one
    // place where the screens are cleared, so it has to run once per movie.
    if (!IsPlayingState(to) && playingBefore) {
        isPlaying = false;
        // For a 360 movie the sphere stays up while the picture fades; Update_capsuleFade hides it
        // at full black. That is why OnMovieEndOrStop passes over it.
        if (is360) FadeToBlackShowSceneFadeBack();
        OnMovieEndOrStop();
    }
    if (IsPlayingState(to) && !playingBefore) isPlaying = true;
    const bool wasActive = from == PlayerState::Loading || from == PlayerState::Paused || from == PlayerState::Playing ||
                           from == PlayerState::Buffering;
    // errorNow brings in errors that come out of a state not listed above, such as ready or Done.
    // An Error after an Error does not count, so the notice is shown once.
    if ((wasActive && !IsPlayingState(to)) || errorNow) {
        MovieStreams* feed = MovieStreams::exists() ? MovieStreams::instance() : nullptr;
        if (feed) {
            feed->ShowLoadingscreen(false);
            feed->ShowVideoControls(false);
        }
        // The notice and the menu button belong to the theatre: they are left out while the scene
        // is being left, outside a theatre experience and when the player feature is off.
        if (feed && !feed->leavingScene && ExperienceView::CurrentExperience() &&
            MovieStreams::isInTheatre(ExperienceView::CurrentExperience()->experienceID) && MovieStreams::PlayerFeatureEnabled()) {
            if (to == PlayerState::Error && Notifications::exists())
                Notifications::instance()->Show(std::string("A playback error occured."));
            feed->ShowMovieMenuButton();
        }
    }
    // With a stream the pause flag comes from the stream itself and not from the new state, so
    // UpdateStreamPlayer finds no difference to report again. Buffering is then the stall
    // monitor's to decide.
    if (streamPlayer)
        isPaused = streamPlayer->IsPaused();
    else {
        isBuffering = to == PlayerState::Buffering;
        isPaused = to == PlayerState::Paused;
    }
}

void ZorvikVimeoVideoPlayer::OnMovieEndOrStop() {
    IsSeeking = false;
    if (!is360 && ProjectorRuntime::exists()) ProjectorRuntime::instance()->HideAllScreens();
}

// Error is reported first, so the failure gets its notice and its clean-up. When Stop then moves
// on to Done, no movie counts as playing any more and the clean-up does not run twice.
void ZorvikVimeoVideoPlayer::CancelPlaybackOnError() {
    OnMoviePlayerStateChanged(playerState, PlayerState::Error);
    Stop();
    CancelSignalReadyTask();
}

void ZorvikVimeoVideoPlayer::OnMetadata(VimeoStatus status) {
    if (playerState == PlayerState::Error) {
        // The client already failed this video (no playable file): an OK for
        // its metadata does not revive it.
        Say(std::string("ZorvikVimeoVideoPlayer: metadata status ") + VimeoStatusName(status) + " after an error; ignored");
        return;
    }
    // Any status but OK ends the movie at once. The ready protocol is cancelled with it, so it
    // does not run on to its metadata limit and show a time-out on top.
    if (status != VimeoStatus::OK) {
        Fail(std::string("ZorvikVimeoVideoPlayer: metadata status ") + VimeoStatusName(status));
        CancelPlaybackOnError();
        return;
    }
    if (vimeoPlayer && vimeoPlayer->vimeoVideo) {
        const ZorvikVimeoVideo& video = *vimeoPlayer->vimeoVideo;
        MovieUI_2DControls* controls = MovieStreams::exists() ? MovieStreams::instance()->playerControls.get() : nullptr;
        if (controls) {
            controls->setDuration(static_cast<float>(video.duration), video.live);
            if (MovieStreams::PlayerSettingsAvailable()) controls->OnCaptionChanged(true, MetadataCaption(video));
        } else {
            Say("ZorvikVimeoVideoPlayer: duration " + std::to_string(video.duration) + (video.live ? " live" : ""));
        }
    }
    OnMoviePlayerStateChanged(playerState, PlayerState::ready);
}

// Called by the client and for the stream's own errors. It does not go through Stop, so OnEnd is
// not called and videoPlayerState keeps its value.
void ZorvikVimeoVideoPlayer::OnLoadError(VimeoStatus status) {
    Fail(std::string("ZorvikVimeoVideoPlayer: load error ") + VimeoStatusName(status));
    OnMoviePlayerStateChanged(playerState, PlayerState::Error);
    CancelSignalReadyTask();
    RestoreObjects();
    EnableCarousel(true);
}

// Reached from the stream's FinishedPlaying event or from the client's loop point when the
// fallback plays. The state goes straight to Stopped, which is accepted after any state, so no
// order warning is logged here.
void ZorvikVimeoVideoPlayer::OnEndReached() {
    SetvideoPlayerState(VideoPlayerState::Stopped);
    if (streamPlayer) streamPlayer->CloseMedia();
    Say("ZorvikVimeoVideoPlayer: the end, at " + std::to_string(GetSeekPosition()));
    OnMoviePlayerStateChanged(playerState, PlayerState::Done);
    if (OnEnd) OnEnd(true);
    CancelSignalReadyTask();
    RestoreObjects();
    EnableCarousel(true);
}

void ZorvikVimeoVideoPlayer::OnMediaPlayerEvent(int type, int code) {
    using E = Engine::StreamPlayer::EventType;
    // The numbers are the plug-in's own enumerators, passed as int by the listener in
    // SetUpStreamPlayer. A type without a case is ignored.
    switch (static_cast<E>(type)) {
        case E::ReadyToPlay: OnMoviePlayerStateChanged(playerState, PlayerState::started); break;
        case E::Started:
            // The volume is set once more now that the stream runs, before the state tells others
            // that it plays.
            SetVolume(userVolume);
            OnMoviePlayerStateChanged(playerState, PlayerState::Playing);
            if (!is360 && TheatreControl::exists()) TheatreControl::instance()->EnableFakeLighting(true, false);
            break;
        // Only a flag is set; SignalReady polls it and goes on from there.
        case E::FirstFrameReady: FirstFrameNowAvailable = true; break;
        case E::FinishedPlaying: OnEndReached(); break;
        case E::FinishedSeeking: EndSeeking(); break;
        case E::MetaDataReady:
            Say("ZorvikVimeoVideoPlayer: stream ready, video bit rate " +
                std::to_string(streamPlayer ? streamPlayer->GetCurrentVideoTrackBitrate() : 0));
            break;
        case E::Error:
            Fail("ZorvikVimeoVideoPlayer: stream error " + std::to_string(code));
            // Whatever the plug-in's code was, it is reported as ApiError; the code itself is only
            // in the log.
            OnLoadError(VimeoStatus::ApiError);
            break;
    }
}

void ZorvikVimeoVideoPlayer::UpdateStreamPlayer() {
    if (!streamPlayer) return;
    // The Stopping test comes before the Playing test, so a finished stream takes two frames:
    // Playing to Stopping in one, Stopping to Stopped in the next.
    if (videoPlayerState == VideoPlayerState::Stopping && streamPlayer->IsFinished())
        SetvideoPlayerState(VideoPlayerState::Stopped);
    else if (videoPlayerState == VideoPlayerState::Playing && streamPlayer->IsFinished())
        SetvideoPlayerState(VideoPlayerState::Stopping);
    if (!streamPlayer->HasMedia()) return;
    // Pauses and resumes are found by comparing the stream with isPaused each frame, so one that
    // was not asked for here is noticed as well.
    if (!isPaused && streamPlayer->IsPaused()) {
        isPaused = true;
        OnMoviePlayerStateChanged(playerState, PlayerState::Paused);
    } else if (isPaused && !streamPlayer->IsPaused()) {
        if (PausedViaUI) {
            Warn("ZorvikVimeoVideoPlayer: the stream tried to resume during a user pause; paused again");
            // isPaused stays true, so if the stream resumes yet again the next poll catches it
            // too. The user's pause lasts until Play clears PausedViaUI.
            streamPlayer->Pause();
        } else {
            isPaused = false;
            OnMoviePlayerStateChanged(playerState, PlayerState::Playing);
            FirstFrameNowAvailable = true;
        }
    }
    if (Head::exists())
        if (Engine::Camera* eye = Head::instance()->LeftEye()) {
            const Engine::Quaternion r = eye->transform()->rotation();
            // The rotation is passed on only when it has changed, so a head at rest causes no
            // calls to the plug-in.
            if (!(r == preheadRot)) {
                preheadRot = r;
                streamPlayer->SetHeadRotation(r);
            }
        }
}

// --- the stall and buffering monitor ---

void ZorvikVimeoVideoPlayer::StartedBuffering() {
    if (MovieStreams::exists()) MovieStreams::instance()->EnableBufferDisplay(MovieUI_2DControls::StatusReason::Buffering);
    isBuffering = true;
    // updateFrameStallStatus adds the frame times to this from here on. It keeps its value after
    // the episode, because the monitor logs it when it notices the end.
    bufferingTime = 0;
}

void ZorvikVimeoVideoPlayer::FinishedBuffering(const std::string&) {
    Say("ZorvikVimeoVideoPlayer: buffered for " + std::to_string(bufferingTime) + " s");
    if (MovieStreams::exists()) MovieStreams::instance()->DisableBufferDisplay(MovieUI_2DControls::StatusReason::Buffering);
    isBuffering = false;
}

void ZorvikVimeoVideoPlayer::StartSeeking() {
    IsSeeking = true;
    if (MovieStreams::exists()) MovieStreams::instance()->EnableBufferDisplay(MovieUI_2DControls::StatusReason::Seeking);
    // A seek makes the position and the textures stand still for a while. Starting the counters
    // over, here and in EndSeeking, keeps most of that from counting as a stall.
    ResetBufferMonitoringPerViewing();
}

// Pause calls this as well, with or without a seek under way; in that case it just clears the
// display and the counters.
void ZorvikVimeoVideoPlayer::EndSeeking() {
    if (MovieStreams::exists()) MovieStreams::instance()->DisableBufferDisplay(MovieUI_2DControls::StatusReason::Seeking);
    IsSeeking = false;
    ResetBufferMonitoringPerViewing();
}

void ZorvikVimeoVideoPlayer::ResetBufferMonitoringPerVisit() {
    DetectedConnectionLoss = false;
    BufferWarnEnabled = true;
    FramesUnchanged = 0;
}

// Run by Play, by Pause and at both ends of a seek: buffering from before does not count towards a
// warning, and a warning may be shown again. DetectedConnectionLoss is left alone, because a pause
// or a seek made during an outage must not make the monitor forget the outage.
void ZorvikVimeoVideoPlayer::ResetBufferMonitoringPerViewing() {
    bufferingOccurences.emplace();
    TotalBufferingTime = 0;
    isBuffering = wasBuffering = false;
    FramesUnchanged = 0;
    previousTextureCount = 0;
    msgdelay = stalltimeout = displayratetimeout = notextureTimeout = 0;
    BufferWarnEnabled = true;
}

void ZorvikVimeoVideoPlayer::ShowGeneralError(const std::string& why) {
    Fail(why);
    if (MovieStreams::exists()) MovieStreams::instance()->ShowErrrorMessage_General();
    StopScenePlayer();
}

void ZorvikVimeoVideoPlayer::ShowBandwidthWarning(const std::string& why) {
    Warn("ZorvikVimeoVideoPlayer: " + why);
    if (MovieStreams::exists()) MovieStreams::instance()->ShowErrrorMessage_bandwidth();
    ++bandwidthWarnings;
    // No second warning follows until Play, Pause or a seek resets the monitor.
    BufferWarnEnabled = false;
}

// Watches a running movie, frame by frame, in three parts: faults of the stream that stop it, the
// loss and return of the connection, and the buffering statistics behind the bandwidth warning.
// The limits count frames in a row, and one good frame sets a counter back to 0: with a limit of
// 100, 100 stalled frames are borne and the 101st stops the movie.
void ZorvikVimeoVideoPlayer::updateFrameStallStatus() {
    // SignalReady plays and pauses the stream on purpose, which would look like a stall, so
    // nothing is counted until it is over.
    if (SignalReadyTask || !vimeoPlayer || videoPlayerState != VideoPlayerState::Playing) return;
    const std::int64_t p = GetSeekPosition();
    if (playerState == PlayerState::Playing && streamPlayer) {
        if (streamPlayer->IsPlaybackStalled()) {
            if (++stalltimeout > TIMEOUT_STALLED) {
                stalltimeout = 0;
                ShowGeneralError(std::string("updateFrameStallStatus : ERROR playback stalled for too long - stopping, state ") +
                                 PlayerStateName(playerState));
                return;
            }
        } else {
            stalltimeout = 0;
        }
        if (streamPlayer->GetVideoDisplayRate() < MIN_DISPLAY_RATE_FPS) {
            if (++displayratetimeout > TIMEOUT_LOWFRAMERATE) {
                displayratetimeout = 0;
                ShowGeneralError("updateFrameStallStatus : ERROR framerate toolow for too long - stopping");
                return;
            }
        } else {
            displayratetimeout = 0;
        }
        // A stream that cannot count its textures skips this test, as its count would never move
        // and would stop a good movie.
        if (streamPlayer->SupportsTextureFrameCount()) {
            const std::int64_t c = streamPlayer->GetTextureFrameCount();
            if (c == previousTextureCount) {
                if (++notextureTimeout > TIMEOUT_NOTEXTURE) {
                    notextureTimeout = 0;
                    ShowGeneralError("updateFrameStallStatus : ERROR no new texture for too long - stopping, count " +
                                     std::to_string(c));
                    return;
                }
            } else {
                notextureTimeout = 0;
            }
            previousTextureCount = c;
        }
        if (p == prevpos) {
            // An unchanged position is milder than the faults above: it shows the buffering
            // display and does not stop the movie. DetectedFrameDropping keeps StartedBuffering to
            // one call per episode; without it bufferingTime would go back to 0 on each further
            // frame.
            if (++FramesUnchanged > DroppedFramesBeforeBuffer && !DetectedFrameDropping) {
                StartedBuffering();
                DetectedFrameDropping = true;
            }
        } else {
            FramesUnchanged = 0;
            if (DetectedFrameDropping) FinishedBuffering("position moves");
            DetectedFrameDropping = false;
        }
        prevpos = p;
        // Handled once per outage, as DetectedConnectionLoss shuts this branch until the
        // connection is back. Pause(false) marks the pause as the monitor's own, which allows the
        // block below to undo it.
        if (playerState == PlayerState::Playing && ServerStatus::exists() && !ServerStatus::Online() &&
            !DetectedConnectionLoss) {
            Say("Connection lost, pausing player");
            if (MovieStreams::exists()) MovieStreams::instance()->EnableBufferDisplay(MovieUI_2DControls::StatusReason::NetworkLost);
            Pause(false);
            DetectedConnectionLoss = true;
        }
    }
    // Stands outside the block for playing streams, because the monitor's own pause has left the
    // state at Paused by now.
    if (DetectedConnectionLoss && ServerStatus::exists() && ServerStatus::Online()) {
        // Only the pause the monitor made is undone: a pause the user made
        // meanwhile stays.
        if (playerState == PlayerState::Paused && !PausedViaUI) {
            Play();
            Say("Connection regained ,Unpause");
        }
        if (MovieStreams::exists()) MovieStreams::instance()->DisableBufferDisplay(MovieUI_2DControls::StatusReason::NetworkLost);
        DetectedConnectionLoss = false;
    }
    if (isPlaying) {
        const float dt = static_cast<float>(Engine::Time::deltaTime());
        if (isBuffering && !isPaused) bufferingTime += dt;
        if (!isPaused && BufferWarnEnabled && bufferingOccurences) {
            if (isBuffering) {
                const auto now = std::chrono::system_clock::now();
                // Only the first frame of an episode adds an entry, so the list counts episodes
                // and not frames. With a window of 60 s and a limit of 3, starts at 0, 20, 40 and
                // 50 s make four and warn; with the last at 70 s the one at 0 has dropped out, and
                // three remain.
                if (!wasBuffering) {
                    Say("ZorvikVimeoVideoPlayer: buffering starts");
                    bufferingOccurences->push_back(now);
                    const auto window = std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(BUFFER_COUNT_DURATION));
                    std::erase_if(*bufferingOccurences, [&](const auto& e) { return e + window < now; });
                    if (static_cast<int>(bufferingOccurences->size()) > MAX_BUFFER_OCCURENCES_IN_DURATION)
                        ShowBandwidthWarning("buffering " + std::to_string(bufferingOccurences->size()) + " times in " +
                                             std::to_string(BUFFER_COUNT_DURATION) + " s");
                }
                // Logs the progress on every 31st buffering frame, so that the log is not flooded.
                if (++msgdelay > 30) {
                    msgdelay = 0;
                    Say("ZorvikVimeoVideoPlayer: buffering progress " +
                        std::to_string(streamPlayer ? streamPlayer->GetBufferingProgress() : 0.0f));
                }
                TotalBufferingTime += dt;
                // BufferWarnEnabled is tested again because the count above may have just given
                // the warning; one frame does not warn twice.
                if (BufferWarnEnabled && TotalBufferingTime >= MAX_BUFFERING_TIME_BEFORE_WARNING)
                    ShowBandwidthWarning("buffering for " + std::to_string(TotalBufferingTime) + " s");
                wasBuffering = true;
                return;
            }
            if (wasBuffering) {
                Say("ZorvikVimeoVideoPlayer: buffering ended after " + std::to_string(bufferingTime) + " s, total " +
                    std::to_string(TotalBufferingTime));
                if (showDebugBufferingLogs) Say("ZorvikVimeoVideoPlayer: buffering episode logged");
                // Back to 0 when an episode ends, so the time warning measures one unbroken
                // episode, while the list of starts measures how often they come.
                TotalBufferingTime = 0;
            }
        }
    }
    // Covers the frames that skip the block above, such as paused ones or those after a warning,
    // so the start of the next episode is still seen as a change.
    wasBuffering = isBuffering;
}

// --- screens, materials and the capsule fade ---

std::string ZorvikVimeoVideoPlayer::Layout() const { return Currententry ? Currententry->layoutType : std::string("2D"); }

// Chooses the surface, the material and the stereo packing from the entry's layout and binds the
// stream to them. A movie without a feed entry counts as "2D".
void ZorvikVimeoVideoPlayer::SetOutputObjectAndMaterial() {
    ProjectorRuntime* projector = ProjectorRuntime::exists() ? ProjectorRuntime::instance() : nullptr;
    // These values stay in force for a layout that is not recognised: the flat screen with its own
    // material and "_Tex".
    outputscreen = projector ? projector->videoScreen : Engine::Ref<Engine::GameObject>();
    targetRenderer = Engine::Ref<Engine::MeshRenderer>(outputscreen ? outputscreen->GetComponent<Engine::MeshRenderer>() : nullptr);
    targetProperty = "_Tex";
    const std::string layout = Layout();
    // Hides every screen first, since the new layout may use another surface than the last movie
    // did.
    if (projector) projector->HideAllScreens();
    Engine::Ref<Engine::GameObject> surface;
    std::shared_ptr<Engine::Material> material;
    bool stereo = false, sphere = false;
    if (layout == "2D360" || layout == "3D360") {
        surface = projector ? projector->videoSphereStill : Engine::Ref<Engine::GameObject>();
        material = layout == "2D360" ? MatSphere2D_stream : MatSphere3D_stream;
        stereo = layout == "3D360";
        sphere = true;
    } else if (layout == "3D" || layout == "2D") {
        surface = projector ? projector->videoScreen : Engine::Ref<Engine::GameObject>();
        material = layout == "3D" ? MatFlat3D_stream : MatFlat2D_stream;
        stereo = layout == "3D";
    } else {
        Warn("ZorvikVimeoVideoPlayer: unrecognised layout option " + layout);
        if (vimeoPlayer) vimeoPlayer->videoScreen = outputscreen;
        return;
    }
    is360 = sphere;
    outputscreen = surface;
    targetRenderer = Engine::Ref<Engine::MeshRenderer>(surface ? surface->GetComponent<Engine::MeshRenderer>() : nullptr);
    if (targetRenderer && material) {
        targetRenderer->SetSharedMaterial(material);
        // Set before AddStreamRenderer, which hands this name to the stream as the property to
        // fill.
        targetProperty = "_MainTex";
        AddStreamRenderer(stereo, sphere);
    }
    if (vimeoPlayer) vimeoPlayer->videoScreen = outputscreen;
}

void ZorvikVimeoVideoPlayer::AddStreamRenderer(bool stereo, bool sphere) {
    if (!streamPlayer) {
        Fail("ZorvikVimeoVideoPlayer.AddStreamRenderer: no stream player");
        return;
    }
    // Needs targetRenderer to be set, which the caller has tested. The packing follows the layout:
    // "3D360" holds its eyes top and bottom, "3D" left and right, and the 2D layouts have none.
    streamPlayer->bindMaterial = targetRenderer->sharedMaterial();
    streamPlayer->bindProperty = targetProperty;
    streamPlayer->videoMapping = Engine::StreamPlayer::VideoMapping::Normal;
    streamPlayer->displayDebugStereoColorTint = false;
    streamPlayer->stereoPacking = !stereo ? Engine::StreamPlayer::StereoPacking::None
                                  : sphere ? Engine::StreamPlayer::StereoPacking::TopBottom
                                           : Engine::StreamPlayer::StereoPacking::LeftRight;
    targetRenderer->enabled = true;
}

void ZorvikVimeoVideoPlayer::EnableScreen() {
    // SignalReady switched off both the renderer and the screen object, so both have to come back
    // for a picture to show.
    if (targetRenderer) {
        targetRenderer->enabled = true;
        targetRenderer->gameObject()->SetActive(true);
    }
    if (outputscreen) outputscreen->SetActive(true);
}

void ZorvikVimeoVideoPlayer::HideObjects() {
    for (auto& o : hideOnPlay)
        if (o && o->activeSelf()) o->SetActive(false);
    if (is360)
        for (auto& o : hideDuring360)
            if (o && o->activeSelf()) o->SetActive(false);
}

// Both lists are restored whatever is360 says now, and objects already active are passed over, so
// it may run more than once for one movie, for example in OnLoadError and then in Stop.
void ZorvikVimeoVideoPlayer::RestoreObjects() {
    for (auto* list : {&hideOnPlay, &hideDuring360})
        for (auto& o : *list)
            if (o && !o->activeSelf()) o->SetActive(true);
}

void ZorvikVimeoVideoPlayer::InitCapsuleFade() {
    if (!fadeCapsuleObjectName.empty()) fadeCapsule = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(fadeCapsuleObjectName));
    auto* r = fadeCapsule ? fadeCapsule->GetComponent<Engine::MeshRenderer>() : nullptr;
    // Without a capsule the alpha still runs in Update_capsuleFade, so a wait on FadeIsActive ends
    // all the same.
    if (!r) {
        Warn("ZorvikVimeoVideoPlayer: no fade capsule; fades use the screen fader alone");
        return;
    }
    capsulerenderer = Engine::Ref<Engine::MeshRenderer>(r);
    // The capsule gets a material of its own, so the changing alpha does not show on other objects
    // that use the same one.
    capsuleMat = std::make_shared<Engine::Material>(r->material());
    r->SetSharedMaterial(capsuleMat);
    capsuleAlpha = 0;
    SetCapsuleAlpha();
}

// One alpha drives both the capsule and the screen fader, so they cannot drift apart; either may
// be missing.
void ZorvikVimeoVideoPlayer::SetCapsuleAlpha() {
    capsuleCol.r = 0;
    capsuleCol.a = capsuleAlpha;
    if (capsuleMat) capsuleMat->SetColor("_Color", capsuleCol);
    if (fader) fader->SetAlpha(capsuleAlpha);
}

// Up means towards black, alpha 0 to 1. With hideOrShow the surroundings change at full black, to
// the video if starting is true and to the room if not; fadeBackAfter then lifts the black again.
// A new fade begins at its full end value even if another is half done. FadeIsActive is what
// SignalReady waits on.
void ZorvikVimeoVideoPlayer::StartcapsuleFade(bool up, bool hideOrShow, bool starting, bool fadeBackAfter) {
    FadeIsActive = true;
    HideOrShowAfterFade = hideOrShow;
    willPlayAfterFade = starting;
    willFadeBackUp = fadeBackAfter;
    capsuleFadeUp = up;
    capsuleAlpha = up ? 0.0f : 1.0f;
    // The fader is made at the first fade and kept for later ones; OnDestroy takes it out.
    if (!fader && useScreenFade) fader = ScreenFade::Add(std::make_shared<Fader>());
    if (fader) fader->SetColor(Engine::Color(0, 0, 0, 1));
    SetCapsuleAlpha();
    if (fadeCapsule) fadeCapsule->SetActive(true);
}

void ZorvikVimeoVideoPlayer::Update_capsuleFade() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (capsuleFadeUp && capsuleAlpha < 1) {
        // Goes by elapsed time: with a fade time of 2 s, a frame of 0.02 s adds 0.01, so 100 such
        // frames reach black at whatever rate they come.
        capsuleAlpha += dt / capsuleFadeUpTime;
        if (capsuleAlpha >= 1) {
            capsuleAlpha = 1;
            SetCapsuleAlpha();
            // The surroundings are switched at full black, where the change cannot be seen.
            if (HideOrShowAfterFade) {
                if (TheatreControl::exists()) {
                    TheatreControl* theatre = TheatreControl::instance();
                    theatre->EnableMesh(!willPlayAfterFade, false);
                    theatre->EnableMesh(willPlayAfterFade, true);
                    if (willPlayAfterFade && is360) {
                        theatre->EnableFakeLighting(true, true);
                        theatre->EnableMesh(true, true);
                    }
                    if (!willPlayAfterFade) theatre->EnableMesh(false, true);
                }
                Say(std::string("ZorvikVimeoVideoPlayer: surroundings switched to the ") +
                    (willPlayAfterFade ? "video" : "room"));
                // Cleared before FadeFromBlack, so that a fade started there is not marked as
                // finished straight away.
                FadeIsActive = false;
                if (willFadeBackUp) {
                    // The sphere that OnMovieEndOrStop left showing goes here, while the view is
                    // black, just before the room is faded in.
                    if (is360 && !willPlayAfterFade && ProjectorRuntime::exists()) ProjectorRuntime::instance()->HideAllScreens();
                    FadeFromBlack();
                }
            }
            // The alpha has already been applied, and a fade back may have just given it a new
            // start, so the common update below is skipped.
            return;
        }
    } else if (!capsuleFadeUp && capsuleAlpha > 0) {
        capsuleAlpha -= dt / capsuleFadeDnTime;
        if (capsuleAlpha <= 0) {
            capsuleAlpha = 0;
            SetCapsuleAlpha();
            // A fully transparent capsule is switched off so that it is not drawn for nothing;
            // StartcapsuleFade switches it on again.
            if (fadeCapsule) fadeCapsule->SetActive(false);
            FadeIsActive = false;
            return;
        }
    } else {
        // No fade is running: the alpha rests at 1 after a fade up or at 0 after a fade down, and
        // the material is left as it is.
        return;
    }
    SetCapsuleAlpha();
}

}  // namespace Zorvik
