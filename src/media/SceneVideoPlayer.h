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
// honest guest sends them; the rest are dropped.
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
    std::map<std::int32_t, double> m_lastLagReport_s;
    bool m_featuresSubscribed = false;
    bool m_volumeSubscribed = false;
};

}  // namespace Zorvik
