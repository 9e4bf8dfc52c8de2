#pragma once
// The player of video files on the device: a file of the public Downloads
// folder, or a clip placed in the scene, through the engine's video player.
// Its ready callback comes as soon as the file is prepared, with the video
// already playing and looped; the end callback comes with false on Stop
// (only while playing) and each time the looped video passes its end.
//
// Names are bare file names in the Downloads folder: a name with a path
// separator, "..", or an absolute path is refused with a log line and
// nothing is opened. The Downloads folder is found once per runtime, at the
// first wake ("./" when the external storage is not mounted).

#include <cstdint>
#include <memory>
#include <string>

#include "facts/ExperienceLoadEvents.h"
#include "media/ZorvikVideoPlayerComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class ZorvikBuiltinEngineVideoPlayer : public ZorvikVideoPlayerComponent {
public:
    // The folder names are relative to, ending in "/"; empty until the first wake.
    static std::string& sVideosFolder();

    // --- scene data ---
    bool PlayOnSceneLoad = false;
    std::string videoFileName;
    bool play = false;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::AudioSource> audioSource;
    std::shared_ptr<Engine::VideoClip> videoClip;
    bool loopClip = false;

    VideoReady OnReady;
    VideoEnd OnEnd;
    VideoError OnError;
    bool m_isPaused = false;

    void SetOnReady(VideoReady callback) override { OnReady = std::move(callback); }
    void SetOnEnd(VideoEnd callback) override { OnEnd = std::move(callback); }
    void SetOnError(VideoError callback) override { OnError = std::move(callback); }
    void Load(const std::string& name) override;
    std::int32_t GetSeekPosition() override;
    void SeekTo(std::int32_t ms) override;
    void SeekOffset(double seconds) override;
    void SeekToFrame(std::int64_t frame) override;
    void Play() override;
    void PlayUrl(const std::string& url) override { Load(url); }
    void Pause(bool fromUI) override;
    void Stop() override;
    void UnLoad() override;
    void SetVolume(float volume) override;
    void Activate(bool active) override;
    bool IsPlaying() override;
    bool IsBuffering() override { return false; }
    bool IsPaused() override { return m_isPaused; }
    bool IsLoading() override;
    std::string GetMediaType() override { return "local"; }
    double GetBitRate() override { return 0; }
    float GetMediaLength() override;

    // Finds the Downloads folder when none is known yet.
    static void FindVideosFolder();
    // A name the folder may hold: no separator, no "..", not absolute.
    static bool IsBareFileName(const std::string& name);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    Engine::Coroutine WaitForFade();
    // L: the length in whole milliseconds.
    std::int64_t LengthMs() const;
    bool m_subscribedPost = false;
    bool m_subscribedPre = false;
};

}  // namespace Zorvik
