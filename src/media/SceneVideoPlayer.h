#pragma once
// Shows one video on a screen of an experience so that every member of the
// session watches the same moment. The session host decides what plays,
// where and whether it is paused; the four host fields (Host_movieName,
// HostMoviePosition, hostIsPaused, movieScreeningGuid) reach the guests
// through the field synchronisation of the NetAutoObject above this
// component. Each client drives its own player (videoPlayerInterface):
// a guest far off seeks, one ahead pauses for the gap, one behind asks the
// host to wait (a lag report through NetObjects).
//
// Host lag reports: the amount is clamped to ClientLagSkipThreshold and at
// most one report per member's avatar is taken per CheckSyncDuration, as an
// honest guest sends them; the rest are dropped. A member's reports hold
// the screening for at most kMaxLagHoldPerWindow_s in any kLagWindow_s:
// past that the host plays on without it (and logs so once a window). A
// guest keeps the same account of its own reports, so it knows when the
// host no longer waits: it stops asking, says so in the log and catches up
// by the large-gap seek.
//
// Positions from the host are data: every seek target is clamped to the
// movie's length (kMaxPosition_s when the player knows none) before it
// becomes milliseconds.
//
// Scene music fades out while a movie plays and comes back when it ends,
// pauses or stops. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/ZorvikMixer.h"
#include "backend/Features.h"
#include "foundation/BaseComponent.h"
#include "media/MovieStreams.h"
#include "media/ZorvikVideoPlayerComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class SceneVideoPlayer : public BaseComponent {
public:
    enum class ControlStyle : int { None = 0, Skip = 1, Full = 2 };
    enum class EventType : int { Launch = 0, Play = 1, Pause = 2, Seek = 3, Stop = 4, Completed = 5 };
    using EventListener = std::function<void(EventType)>;

    static constexpr float ClientLagThreshold = 3;
    static constexpr float ClientLagSkipThreshold = 10;
    static constexpr float CheckSyncDuration = 5;
    static constexpr float InitialbufferingAllowance = 2;
    // bufferingAllowance grows by 1 per large skip while below this.
    static constexpr float kMaxBufferingAllowance = 6;
    // Caps the members whose last lag report the host remembers.
    static constexpr std::size_t kMaxLagReporters = 256;
    // Caps how long one member's lag reports may hold the host's screening
    // per window, so a member cannot keep the movie paused for everyone.
    static constexpr double kLagWindow_s = 60;
    static constexpr float kMaxLagHoldPerWindow_s = 10;
    // Caps a seek target when the player knows no length (a day; well
    // inside the player's 32-bit milliseconds).
    static constexpr double kMaxPosition_s = 24 * 60 * 60;
    static_assert(kMaxPosition_s * 1000 < 2147483647.0);

    // What one member's lag reports have held the screening for lately.
    class LagHold {
    public:
        // The part of amount_s that may still hold the screening at now_s
        // (0 once the window's allowance is spent); taken from the allowance.
        float Take(double now_s, float amount_s);
        // The held seconds within the window that ends at now_s.
        float Held(double now_s);
        double lastReport_s = -1e300;
        // The window in which a "left behind" line was last logged.
        double leftBehindLogged_s = -1e300;

    private:
        std::vector<std::pair<double, float>> m_held;  // (when, seconds), oldest first
    };

    // --- synchronised (host to guests) ---
    std::optional<std::string> Host_movieName;
    float HostMoviePosition = 0;
    bool hostIsPaused = false;
    std::int64_t movieScreeningGuid = 0;

    // --- scene data ---
    Engine::Ref<Engine::GameObject> duckAudioIfActive;
    std::vector<Engine::Ref<Engine::GameObject>> deactivateWhenPlaying;
    bool playOnStart = false;
    std::string playOnStartMovieID;
    Engine::Ref<ZorvikVideoPlayerComponent> videoPlayerInterface;

    // --- state ---
    float Uservolume = 1;
    std::int64_t prevGuid = 0;
    bool ClientIsLagging = false;
    float ClientLagAmount = 0;
    float CheckSyncTimeout = 0;
    float WaitingForSeconds = 0;
    bool PausedByHost = false;
    float bufferingAllowance = InitialbufferingAllowance;
    float currentlySetMovieVolumeAmount = 0;
    std::optional<std::string> playingMovieName;
    Engine::CoroutineHandle moviePlayerTask;
    ControlStyle m_controlStyle = ControlStyle::None;
    bool hasFinished = false;

    // Listeners of player events, by owner.
    void AddEventListener(const void* owner, EventListener listener);
    void RemoveEventListener(const void* owner);

    // --- operations ---
    void PlayMovie(const std::string& movieName, ControlStyle controlStyle);
    void StopMovie();
    void Stop();
    void Play();
    void Pause();
    void SeekOffset(double seconds);
    void PlayUrl(const std::string& url);
    void PrepareToLeaveScene();
    void HostReset();
    void ResetHostPause();
    void PrepareForStart();
    void ResetWaiting() { WaitingForSeconds = 0; }

    // --- queries ---
    bool IsPlayingMovie();
    bool IsBuffering();
    bool IsPaused();
    bool IsLoading();
    float Position();
    float GetMediaLength();
    const std::optional<std::string>& MovieName() const { return playingMovieName; }
    std::string MediaType();
    double BitRate();
    std::optional<std::string> GetMovieTitle() const;

    // The host's handler of a guest's lag report (avatar object, seconds).
    void ClientLagCallback(Engine::GameObject* avatar, float amount);

    // A seek target of seconds as the player's milliseconds: NaN and
    // negatives give 0, anything past the movie's length (or kMaxPosition_s)
    // gives that length.
    std::int32_t SeekTargetMs(double seconds);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool IsHost();
    static bool Empty(const std::optional<std::string>& name) { return !name || name->empty(); }
    ZorvikVideoPlayerComponent* Player() const { return videoPlayerInterface.get(); }
    MovieStreams* Feed() const;
    void Raise(EventType type);
    void UpdateChangedMovie();
    void EndMovie();
    void CancelMoviePlayerTask();
    void OnMovieReady();
    void OnVideoEnded(bool completed);
    Engine::Coroutine MoviePlayerTask();
    Engine::Coroutine RestartAfter(std::string movieName);
    Engine::Coroutine PlayMovieAfter(std::string movieID, int frames, double delay_s);
    void WaitFor(float seconds);
    bool isWaiting();
    void CheckMovieVolume(bool force);
    void EnableSceneMusic(bool on);
    void ShowBuffer(MovieUI_2DControls::StatusReason reason, bool show);
    void OnVideoVolume(const std::shared_ptr<ZorvikMixer::VideoVolChanged>& value);
    void OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready);
    void RegisterLagHandler();
    void ClearLagHandler();

    std::vector<std::pair<const void*, EventListener>> m_onEvent;
    std::map<std::int32_t, LagHold> m_lagReports;
    // This guest's own reports, counted as the host counts them.
    LagHold m_ownLagReports;
    bool m_featuresSubscribed = false;
    bool m_volumeSubscribed = false;
};

}  // namespace Zorvik
