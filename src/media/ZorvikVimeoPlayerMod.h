#pragma once
// The app's client of the video service, on the theatre's player object
// ("Zorvik.ZorvikVimeoPlayerMod"): signs in with the access token, takes the
// service's page and channel links apart for the video id, loads the video's
// metadata and checks it for access problems, reporting every result with a
// VimeoStatus, picks the file for a resolution and opens it in the stream
// plug-in. Downloaded copies play through PlayVideoLocal.
//
// The service's address and the token are settings ("settings.vimeoURL" and
// "settings.vimeoToken" of the device description, else the environment's
// ZORVIK_VIMEO_URL and ZORVIK_VIMEO_TOKEN); without them nothing is sent.
// Everything the service answers is data: checked, never trusted.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseComponent.h"
#include "media/VimeoStatus.h"
#include "media/ZorvikVimeoVideo.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
class GameObject;
class HttpOperation;
class StreamPlayer;
class VideoPlayer;
}  // namespace Engine

namespace Zorvik {

class ZorvikVimeoVideoController;

template <typename... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;
    void Add(const void* owner, Fn fn) {
        Remove(owner);
        m_list.emplace_back(owner, std::move(fn));
    }
    void Remove(const void* owner) { std::erase_if(m_list, [&](const auto& e) { return e.first == owner; }); }
    bool Empty() const { return m_list.empty(); }
    void operator()(Args... args) const {
        const auto list = m_list;
        for (const auto& e : list) e.second(args...);
    }

private:
    std::vector<std::pair<const void*, Fn>> m_list;
};

class ZorvikVimeoPlayerMod : public BaseComponent {
public:
    // Resolutions in lines; 0 is adaptive.
    static constexpr int kAdaptive = 0;
    // A metadata answer above this is refused (a video object is a few kB).
    static constexpr std::size_t kMaxMetadata_bytes = 1024 * 1024;

    CallbackList<VimeoStatus> OnVideoMetadataLoadRet;
    CallbackList<VimeoStatus> OnLoadErrorRet;
    CallbackList<> OnLoopPointReached;
    CallbackList<> OnSeekEnded;
    CallbackList<> OnVideoError;
    Engine::CoroutineHandle PlayVideoTask;

    // --- the client's state ---
    bool signedIn = false;
    bool signInError = false;
    bool buildMode = false;
    bool autoPlay = false;
    bool loadingMetadata = false;
    bool playAfterLoad = false;
    bool controllerReady = false;
    bool useStreamPlugin = true;
    int selectedResolution = kAdaptive;
    std::string videoId;
    std::string videoName;
    std::string videoThumbnailUrl;
    std::string authorThumbnailUrl;
    std::string fileUrl;
    std::optional<ZorvikVimeoVideo> vimeoVideo;
    Engine::Ref<Engine::StreamPlayer> streamPlayer;
    Engine::Ref<Engine::GameObject> videoScreen;
    // The engine-player fallback (decoding without the plug-in), made by
    // SetupVideoController; the configured audio source it plays through.
    Engine::Ref<ZorvikVimeoVideoController> videoController;
    Engine::Ref<Engine::AudioSource> audioSource;

    // --- operations ---
    void SignIn(const std::string& token);
    bool IsSignedIn() const noexcept { return signedIn; }
    void LoadVideo(const std::string& url);
    void PlayVideo(const std::string& url) { playAfterLoad = true, LoadVideo(url); }
    void PlayVideoLocal(const std::string& path);
    void Play();
    void Pause();
    bool IsVideoMetadataLoaded() const noexcept { return vimeoVideo.has_value(); }
    void CancelPlayback();
    void SetupVideoController();
    void FireError(VimeoStatus status) { OnLoadErrorRet(status); }
    void ClearForNextMovie();
    // With the plug-in the amounts are seconds; with the engine's player
    // (the fallback's seeks go by frames) they are frames.
    void SeekBackward(double amount);
    void SeekForward(double amount);
    void Seek(double fraction);
    // The fallback's engine player while decoding without the plug-in.
    Engine::VideoPlayer* EnginePlayer() const;

    void VideoMetadataLoad(const std::string& response);
    void ApiError(const std::string& response);

    // The video id of a service link, as the link gives it; none without digits.
    static std::optional<std::string> VideoIdOf(const std::string& url);
    static std::string ServiceAddress();
    static std::string AccessToken();

    void OnDestroy() override;

private:
    Engine::Coroutine VideoControllerPlayVideo();
    void LoadById(std::int32_t id);
    void LoopPointReached(ZorvikVimeoVideoController*) { OnLoopPointReached(); }
    void SeekEnded(ZorvikVimeoVideoController*) { OnSeekEnded(); }
    void VideoError(ZorvikVimeoVideoController*) { OnVideoError(); }
    void Request(const std::string& path, std::function<void(int status, const std::string& body, bool ok)> done);

    std::optional<std::int32_t> m_pendingId;
    bool m_signingIn = false;
    std::string m_token;
    std::vector<std::shared_ptr<Engine::HttpOperation>> m_requests;
};

}  // namespace Zorvik
