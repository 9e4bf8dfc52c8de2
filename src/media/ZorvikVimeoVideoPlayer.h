#pragma once
// The theatres' streaming player ("Zorvik.ZorvikVimeoVideoPlayer"): plays a
// movie of the feed from the video service, or its downloaded copy, through
// the service client (ZorvikVimeoPlayerMod) and the stream plug-in.
//
// PlayUrl starts the ready protocol (SignalReadyTask): sign in, open the
// output screen, load the metadata, wait for the first frame, play it, pause
// it again, and only then call the ready callback, so the scene video player
// starts everyone from a primed, paused first frame. Each wait gives up on
// its 601st frame with the timed-out error and a stop of the scene player.
//
// Each frame it also watches the playing stream (updateFrameStallStatus):
// a stalled plug-in or a display rate under 10 fps for 600 frames, or a
// texture unchanged for 900, end the playback; a position standing still
// for more than 5 frames shows buffering; a lost backend connection pauses
// until it is back (a pause the user made meanwhile is kept); too many
// buffering episodes warn of poor bandwidth once per viewing.
//
// 360 movies show on the sphere behind a capsule fade: 0.5 s to black, the
// room switched, 0.5 s back.
//
// Every count here is in rendered frames, not seconds.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/VimeoStatus.h"
#include "media/ZorvikVideoPlayerComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"

namespace Engine {
class GameObject;
class Material;
class MeshRenderer;
class StreamPlayer;
class TextMesh;
class Transform;
}  // namespace Engine

namespace Zorvik {

class ZorvikVimeoVideo;

class Fader;
class MovieEntry;
class ZorvikVimeoPlayerMod;

enum class PlayerState : int {
    Unknown = 0, Loading = 1, started = 2, ready = 3, videoStarted = 4,
    Paused = 5, Playing = 6, Buffering = 7, Done = 8, Error = 9
};
enum class VideoPlayerState : int { Stopped = 0, Starting = 1, Loading = 2, Ready = 3, Playing = 4, Stopping = 5 };

const char* PlayerStateName(PlayerState s);
const char* VideoPlayerStateName(VideoPlayerState s);

class ZorvikVimeoVideoPlayer : public ZorvikVideoPlayerComponent {
public:
    static constexpr int TIMEOUT_GETMETADATA = 600;
    static constexpr int TIMEOUT_FIRSTFRAME = 600;
    static constexpr int TIMEOUT_WAITPLAY = 600;
    static constexpr int TIMEOUT_WAITPAUSE = 600;
    static constexpr int TIMEOUT_STALLED = 600;
    static constexpr int TIMEOUT_LOWFRAMERATE = 600;
    static constexpr int TIMEOUT_NOTEXTURE = 900;
    static constexpr float MIN_DISPLAY_RATE_FPS = 10;
    static constexpr int DroppedFramesBeforeBuffer = 5;
    static constexpr float DEFAULT_VIDEO_VOLUME = 0.25f;

    // --- state ---
    PlayerState playerState = PlayerState::Unknown;
    VideoPlayerState videoPlayerState = VideoPlayerState::Stopped;
    bool isPlaying = false;
    bool isPaused = false;
    bool isBuffering = false;
    bool wasBuffering = false;
    bool IsSeeking = false;
    bool PausedViaUI = false;
    bool FirstFrameNowAvailable = false;
    bool HandlerAdded = false;
    bool is360 = false;
    float userVolume = DEFAULT_VIDEO_VOLUME;
    std::chrono::system_clock::time_point lastStateChange;

    Engine::Ref<ZorvikVimeoPlayerMod> vimeoPlayer;
    Engine::Ref<Engine::StreamPlayer> streamPlayer;
    VideoReady OnReady;
    VideoEnd OnEnd;
    Engine::CoroutineHandle SignalReadyTask;
    const MovieEntry* Currententry = nullptr;
    std::string urlToPlay;
    bool playlocal = false;
    Engine::Quaternion preheadRot = Engine::Quaternion::identity;
    // Kept at the local avatar's position as it spawns and changes seat.
    Engine::Ref<Engine::Transform> worldAnchorTransform;
    // Diagnostics: when set, every camera's name and rotation, each frame.
    Engine::Ref<Engine::TextMesh> debugText;

    // --- monitor ---
    int stalltimeout = 0;
    int displayratetimeout = 0;
    std::int64_t previousTextureCount = 0;
    int notextureTimeout = 0;
    std::int64_t prevpos = 0;
    int FramesUnchanged = 0;
    bool DetectedFrameDropping = false;
    bool DetectedConnectionLoss = false;
    float bufferingTime = 0;
    float TotalBufferingTime = 0;
    std::optional<std::vector<std::chrono::system_clock::time_point>> bufferingOccurences;
    bool BufferWarnEnabled = true;
    int msgdelay = 0;
    float MAX_BUFFERING_TIME_BEFORE_WARNING = 10;
    float BUFFER_COUNT_DURATION = 15;
    int MAX_BUFFER_OCCURENCES_IN_DURATION = 3;
    bool showDebugBufferingLogs = false;
    // Times the bandwidth warning was shown (it shows through the movie screens).
    int bandwidthWarnings = 0;

    // --- screens and fade (scene data first) ---
    std::shared_ptr<Engine::Material> MatFlat2D_stream, MatFlat3D_stream, MatSphere2D_stream, MatSphere3D_stream;
    Engine::Ref<Engine::GameObject> outputscreen;
    Engine::Ref<Engine::MeshRenderer> targetRenderer;
    std::string targetProperty = "_Tex";
    std::vector<Engine::Ref<Engine::GameObject>> hideOnPlay;
    std::vector<Engine::Ref<Engine::GameObject>> hideDuring360;
    bool useScreenFade = true;
    std::string fadeCapsuleObjectName;
    Engine::Ref<Engine::GameObject> fadeCapsule;
    Engine::Ref<Engine::MeshRenderer> capsulerenderer;
    std::shared_ptr<Engine::Material> capsuleMat;
    Engine::Color capsuleCol = Engine::Color(0, 0, 0, 0);
    float capsuleAlpha = 0;
    bool capsuleFadeUp = false;
    float capsuleFadeUpTime = 0.5f;
    float capsuleFadeDnTime = 0.5f;
    std::shared_ptr<Fader> fader;
    bool FadeIsActive = false;
    bool HideOrShowAfterFade = false;
    bool willPlayAfterFade = false;
    bool willFadeBackUp = false;

    // --- ZorvikVideoPlayerComponent ---
    void SetOnReady(VideoReady callback) override { OnReady = std::move(callback); }
    void SetOnEnd(VideoEnd callback) override { OnEnd = std::move(callback); }
    void SetOnError(VideoError) override {}
    void Load(const std::string& nameOrUrl) override;
    std::int32_t GetSeekPosition() override;
    void SeekTo(std::int32_t ms) override;
    void SeekOffset(double seconds) override;
    void SeekToFrame(std::int64_t frame) override;
    void Play() override;
    void PlayUrl(const std::string& url) override;
    void Pause(bool fromUI) override;
    void Stop() override;
    void UnLoad() override;
    void SetVolume(float volume) override;
    void Activate(bool active) override;
    bool IsPlaying() override;
    bool IsBuffering() override { return isBuffering; }
    bool IsPaused() override { return isPaused; }
    bool IsLoading() override { return playerState == PlayerState::Loading; }
    std::string GetMediaType() override { return "Vimeo"; }
    double GetBitRate() override;
    float GetMediaLength() override;

    // The resolution for a quality index of the extra settings (1..7), or none.
    static std::optional<int> ResolutionForQualityIndex(int index);
    struct Viewing {
        bool magicWindow = false;
        int screenHeight = 0;
        bool standalone = false;
        bool serverStatus = false;
        bool cellular = false;
        bool alone = true;
    };
    static int AutomaticResolution(const Viewing& v);
    int SetSuitableResolution();
    // The controls' first caption line for a video's metadata: size, length,
    // file size and the bytes per second that makes.
    static std::string MetadataCaption(const ZorvikVimeoVideo& video);

    void StartedBuffering();
    void FinishedBuffering(const std::string& reason);
    void StartSeeking();
    void EndSeeking();
    void ResetBufferMonitoringPerVisit();
    void ResetBufferMonitoringPerViewing();
    void updateFrameStallStatus();

    void SetOutputObjectAndMaterial();
    void AddStreamRenderer(bool stereo, bool sphere);
    void EnableScreen();
    void HideObjects();
    void RestoreObjects();
    void InitCapsuleFade();
    void FadeToBlackHideScene() { StartcapsuleFade(true, true, true, false); }
    void FadeToBlackShowSceneFadeBack() { StartcapsuleFade(true, true, false, true); }
    void FadeFromBlack() { StartcapsuleFade(false, false, false, false); }
    void Update_capsuleFade();

    void LocalAvatarChangedSeat();
    // The plug-in's state flags, in the log.
    void ShowStreamPlayerState();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Coroutine InitPlayer();
    Engine::Coroutine SignalReady();
    void CancelSignalReadyTask();
    void SetUpStreamPlayer();
    void AddHandlers();
    void RemoveHandlers();
    void SignIn();
    void Player_Play();
    void Player_Pause();
    void SetvideoPlayerState(VideoPlayerState s);
    void OnMoviePlayerStateChanged(PlayerState from, PlayerState to);
    void OnMovieEndOrStop();
    void CancelPlaybackOnError();
    void OnLoadError(VimeoStatus status);
    void OnMetadata(VimeoStatus status);
    void OnEndReached();
    void OnMediaPlayerEvent(int type, int code);
    void UpdateStreamPlayer();
    void TimedOut(const std::string& what);
    void StopScenePlayer();
    void ShowGeneralError(const std::string& why);
    void ShowBandwidthWarning(const std::string& why);
    void StartcapsuleFade(bool up, bool hideOrShow, bool starting, bool fadeBackAfter);
    void SetCapsuleAlpha();
    std::string Layout() const;
    void UpdateDebugText();
    bool m_seatListening = false;

    float m_bufferingAverage = 2;
};

}  // namespace Zorvik
