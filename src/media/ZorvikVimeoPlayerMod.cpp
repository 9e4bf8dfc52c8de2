/*
 * Loads a video's metadata from the video service and plays it through either the stream plug-in
 * or the engine's own player. SignIn comes first; LoadVideo takes the id from a link, and LoadById
 * requests the metadata or parks the id until a running sign-in ends. The reply becomes
 * vimeoVideo, from which the play coroutine picks a file. Play can be called at any stage, since
 * it remembers the wish, starts the coroutine or resumes, depending on how far loading has come.
 * ClearForNextMovie returns the object to the state before a load.
 */
#include "media/ZorvikVimeoPlayerMod.h"

#include <cstdlib>
#include <limits>
#include <regex>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpClient.h"
#include "platform/video/StreamPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "media/ZorvikVimeoVideoController.h"
#include "platform/engine/GameObject.h"
#include "platform/audio/AudioSource.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikVimeoPlayerMod, "Zorvik.ZorvikVimeoPlayerMod",
                          Engine::Field("autoPlay", &Zorvik::ZorvikVimeoPlayerMod::autoPlay),
                          Engine::Field("videoScreen", &Zorvik::ZorvikVimeoPlayerMod::videoScreen),
                          Engine::Field("audioSource", &Zorvik::ZorvikVimeoPlayerMod::audioSource));

namespace Zorvik {

namespace {

using nlohmann::json;

// The device description wins over the environment. getenv returns null for an unset variable,
// which must not be assigned to a string, so the value stays empty.
std::string Setting(const char* path, const char* environment) {
    std::string value = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString(path);
    if (value.empty())
        if (const char* env = std::getenv(environment)) value = env;
    return value;
}

// Outside text for a log line: quoted, cut short.
std::string Quoted(const std::string& text) {
    // Dumping as ASCII JSON escapes line breaks and control characters, so a reply stays on one
    // log line. The cut after 300 bytes may split a UTF-8 character; the replace handler
    // substitutes it where the default would throw.
    return json(text.substr(0, 300)).dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

// Trailing slashes are dropped because the request paths begin with one.
std::string ZorvikVimeoPlayerMod::ServiceAddress() {
    std::string url = Setting("settings.vimeoURL", "ZORVIK_VIMEO_URL");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string ZorvikVimeoPlayerMod::AccessToken() { return Setting("settings.vimeoToken", "ZORVIK_VIMEO_TOKEN"); }

// Everything before the digits is optional and the search may start anywhere, so a bare number
// works too. "/channels/music/123456" gives "123456", the third group.
std::optional<std::string> ZorvikVimeoPlayerMod::VideoIdOf(const std::string& url) {
    // The service's domain (its dot matches any character), an optional
    // channel path, an optional slash, then the id's digits.
    static const std::regex kLink(R"((vimeo.com)?(\/channels\/[^\/]+)?\/?([0-9]+))");
    std::smatch m;
    if (!std::regex_search(url, m, kLink)) return std::nullopt;
    return m[3].str();
}

void ZorvikVimeoPlayerMod::Request(const std::string& path,
                                   std::function<void(int status, const std::string& body, bool ok)> done) {
    const std::string base = ServiceAddress();
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
        Engine::Debug::LogError("[Vimeo] the video service is not configured (settings.vimeoURL or ZORVIK_VIMEO_URL); "
                                "nothing is sent");
        // Here done runs before Request returns, with status 0. Callers must therefore set their
        // flags before calling, as SignIn and LoadById do.
        done(0, {}, false);
        return;
    }
    Engine::HttpClientRequest request;
    request.url = base + path;
    request.headers.emplace_back("Authorization", "bearer " + m_token);
    request.headers.emplace_back("Accept", "application/vnd.vimeo.*+json;version=3.4");
    request.maxBody_bytes = kMaxMetadata_bytes;
    request.timeout_s = 20;
    auto op = Engine::Runtime::Get().Service<Engine::HttpClient>().Send(std::move(request));
    // Kept so that OnDestroy can abort it.
    m_requests.push_back(op);
    Engine::Ref<ZorvikVimeoPlayerMod> self(this);
    // The callback is held by the operation itself, so a strong pointer in it would form a cycle
    // and keep the operation alive.
    std::weak_ptr<Engine::HttpOperation> weak = op;
    op->OnCompleted([self, weak, done = std::move(done)] {
        auto finished = weak.lock();
        // The done functions capture a bare this, so they must not run once the component is gone.
        if (!self || !finished) return;
        std::erase(self->m_requests, finished);
        const Engine::HttpClientResponse& r = finished->response();
        std::string body(r.body.begin(), r.body.end());
        // On failure the error's name takes the place of the body, so callers can log the body in
        // either case.
        if (!r.ok()) body = std::string("request failed: ") + Engine::HttpErrorKindName(r.error);
        done(r.status, body, r.ok());
    });
}

void ZorvikVimeoPlayerMod::SignIn(const std::string& token) {
    m_token = token;
    signedIn = false;
    m_signingIn = true;
    Request("/oauth/verify", [this](int status, const std::string& body, bool ok) {
        // Cleared before the parked load below, or LoadById would park the id again.
        m_signingIn = false;
        signedIn = ok && status == 200;
        signInError = !signedIn;
        if (!signedIn) Engine::Debug::LogError("[Vimeo] sign-in failed: " + std::to_string(status) + " " + Quoted(body));
        // Runs after a failed sign-in as well; LoadById then logs that the metadata is not loaded.
        if (m_pendingId) {
            const std::int32_t id = *m_pendingId;
            m_pendingId.reset();
            LoadById(id);
        }
    });
}

void ZorvikVimeoPlayerMod::LoadVideo(const std::string& url) {
    if (url.empty()) return;
    // The previous video is dropped even if the new link turns out to be invalid.
    vimeoVideo.reset();
    const auto id = VideoIdOf(url);
    std::int64_t number = -1;
    // Ten digits are enough for the largest 32-bit id, 2147483647, and cannot overflow strtoll.
    // "2147483648" is parsed and then refused by the range check; eleven digits leave number at
    // -1.
    if (id && id->size() <= 10) number = std::strtoll(id->c_str(), nullptr, 10);
    if (!id || number < 0 || number > std::numeric_limits<std::int32_t>::max()) {
        Engine::Debug::LogError("[Vimeo] Invalid Vimeo URL");
        OnLoadErrorRet(VimeoStatus::InvalidUrl);
        return;
    }
    videoId = *id;
    LoadById(static_cast<std::int32_t>(number));
}

void ZorvikVimeoPlayerMod::LoadById(std::int32_t id) {
    if (m_signingIn) {
        // Only one id is parked, so the latest load asked for during sign-in wins.
        m_pendingId = id;
        return;
    }
    if (!signedIn) {
        Engine::Debug::LogError("[Vimeo] not signed in: the video's metadata is not loaded");
        return;
    }
    loadingMetadata = true;
    Request("/videos/" + std::to_string(id), [this](int status, const std::string& body, bool ok) {
        loadingMetadata = false;
        if (ok && status == 200)
            VideoMetadataLoad(body);
        else
            ApiError(body);
    });
}

void ZorvikVimeoPlayerMod::VideoMetadataLoad(const std::string& response) {
    Engine::Debug::Log("[Vimeo] metadata " + Quoted(response));
    loadingMetadata = false;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const json j = json::parse(response, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Engine::Debug::LogError("[Vimeo] the video's metadata is not a JSON object");
        OnLoadErrorRet(VimeoStatus::ApiError);
        return;
    }
    // Later checks overwrite earlier ones: a basic account's video without playable files reports
    // PermissionAccess, not PermissionStream. Neither status stops the video from being stored
    // and, if wanted, played.
    VimeoStatus status = VimeoStatus::OK;
    if (j.contains("error")) {
        Engine::Debug::LogError("Video could not be found");
        status = VimeoStatus::VideoNotFound;
    } else {
        auto user = j.find("user");
        if (user != j.end() && user->is_object()) {
            auto account = user->find("account");
            if (account != user->end() && account->is_string() && account->get<std::string>() == "basic") {
                Engine::Debug::LogWarning("[Vimeo] the video's owner has a basic account, which may not stream");
                status = VimeoStatus::PermissionStream;
            }
        }
        auto play = j.find("play");
        const bool progressive = play != j.end() && play->is_object() && play->contains("progressive");
        if (!progressive && !j.contains("files")) {
            Engine::Debug::LogWarning("[Vimeo] the video may not be accessed: no playable files");
            status = VimeoStatus::PermissionAccess;
        }
        vimeoVideo.emplace(j);
        videoName = vimeoVideo->name;
        if (autoPlay || playAfterLoad) {
            // Uses up the wish left by an early Play, so that it does not start the next video
            // too.
            playAfterLoad = false;
            Play();
        }
    }
    OnVideoMetadataLoadRet(status);
}

void ZorvikVimeoPlayerMod::ApiError(const std::string& response) {
    Engine::Debug::LogError("[Vimeo] API error " + Quoted(response));
    if (OnLoadErrorRet.Empty()) return;
    // The wording of the service's message is all that tells a missing video from other errors
    // here.
    OnLoadErrorRet(response.find("video couldn't be found") != std::string::npos ? VimeoStatus::VideoNotFound
                                                                                  : VimeoStatus::ApiError);
}

void ZorvikVimeoPlayerMod::PlayVideoLocal(const std::string& path) {
    Engine::Debug::Log("[Vimeo] PlayVideoLocal " + Quoted(path));
    videoId = path;
    // Sends the Play below through the coroutine, which opens the new file, instead of resuming
    // the current one.
    controllerReady = false;
    loadingMetadata = true;
    playAfterLoad = true;
    SetupVideoController();
    loadingMetadata = false;
    // This name together with an empty file list is how the coroutine recognises a local file and
    // takes the path from uri.
    vimeoVideo.emplace("LocalFile", path);
    selectedResolution = kAdaptive;
    Play();
}

void ZorvikVimeoPlayerMod::Play() {
    if (!IsVideoMetadataLoaded()) {
        Engine::Debug::Log("[Vimeo] Play before the metadata: it plays once loaded");
        playAfterLoad = true;
        return;
    }
    if (!controllerReady) {
        // A start still under way is replaced, so that two coroutines do not open the video side
        // by side.
        if (PlayVideoTask) StopCoroutine(PlayVideoTask);
        PlayVideoTask = StartCoroutine(VideoControllerPlayVideo());
        return;
    }
    if (useStreamPlugin) {
        if (streamPlayer) streamPlayer->Play();
    } else if (videoController) {
        videoController->Play();
    }
}

void ZorvikVimeoPlayerMod::Pause() {
    if (useStreamPlugin) {
        if (streamPlayer) streamPlayer->Pause();
    } else if (videoController) {
        videoController->Pause();
    }
}

void ZorvikVimeoPlayerMod::SetupVideoController() {
    if (videoController) return;
    auto* controller = gameObject()->GetComponent<ZorvikVimeoVideoController>();
    // One cleared for the last movie goes at the end of the frame.
    if (controller && !controller->enabled()) controller = nullptr;
    if (!controller) {
        controller = gameObject()->AddComponent<ZorvikVimeoVideoController>();
        controller->settings = Engine::Ref<ZorvikVimeoPlayerMod>(this);
        controller->screenObject = videoScreen;
        // The listeners are keyed by this, and ClearForNextMovie removes them by the same key.
        controller->OnLoopPointReached.Add(this, [this](ZorvikVimeoVideoController* c) { LoopPointReached(c); });
        controller->OnSeekEnded.Add(this, [this](ZorvikVimeoVideoController* c) { SeekEnded(c); });
        controller->OnVideoError.Add(this, [this](ZorvikVimeoVideoController* c) { VideoError(c); });
        if (audioSource) controller->audioSource = audioSource;
    }
    videoController = Engine::Ref<ZorvikVimeoVideoController>(controller);
    // Set again for a controller that was found rather than added, as videoScreen may have changed
    // since.
    controller->screenObject = videoScreen;
    // The engine's player is only made for decoding without the plug-in.
    if (!useStreamPlugin) controller->Setup();
}

Engine::Coroutine ZorvikVimeoPlayerMod::VideoControllerPlayVideo() {
    Engine::Debug::Log(std::string("[Vimeo] VideoControllerPlayVideo with ") +
                       (useStreamPlugin ? "the stream plug-in" : "the engine's video player"));
    // Set at the start, so that a later Play resumes the player instead of opening the file again.
    controllerReady = true;
    SetupVideoController();
    if (!useStreamPlugin) {
        if (videoController && vimeoVideo) {
            videoController->Setup();
            videoController->PlayVideo(*vimeoVideo, selectedResolution);
        }
        PlayVideoTask = {};
        co_await Engine::NextFrame();
        co_return;
    }
    const bool local = vimeoVideo && vimeoVideo->name == "LocalFile" && vimeoVideo->files.empty();
    if (local)
        fileUrl = vimeoVideo->uri;
    else
        fileUrl = vimeoVideo ? vimeoVideo->GetVideoFileUrlByResolution(selectedResolution) : std::string();
    // Covers both a missing video and one without a file for the chosen resolution.
    if (fileUrl.empty()) {
        Engine::Debug::LogError("[Vimeo] no file to play");
        PlayVideoTask = {};
        OnLoadErrorRet(VimeoStatus::ApiError);
        co_return;
    }
    if (streamPlayer) {
        Engine::Debug::Log("[Vimeo] opening " + Quoted(fileUrl));
        streamPlayer->OpenMedia(fileUrl, true);
    }
    PlayVideoTask = {};
    co_await Engine::NextFrame();
}

void ZorvikVimeoPlayerMod::CancelPlayback() {
    if (PlayVideoTask) StopCoroutine(PlayVideoTask);
    PlayVideoTask = {};
}

void ZorvikVimeoPlayerMod::ClearForNextMovie() {
    Engine::Debug::Log("[Vimeo] ClearForNextMovie");
    vimeoVideo.reset();
    videoName.clear();
    videoThumbnailUrl.clear();
    authorThumbnailUrl.clear();
    fileUrl.clear();
    controllerReady = false;
    playAfterLoad = false;
    // Otherwise a sign-in that ends later would load the video just cleared.
    m_pendingId.reset();
    if (auto* controller = videoController.get()) {
        // The controller lives on until the end of the frame, so its listeners go first. Disabling
        // it is what lets SetupVideoController tell it from a live one and add a new one in the
        // same frame.
        controller->OnLoopPointReached.Remove(this);
        controller->OnSeekEnded.Remove(this);
        controller->OnVideoError.Remove(this);
        controller->SetEnabled(false);
        Engine::Object::Destroy(controller);
    }
    videoController = {};
}

// Null sends the seek methods to the stream player.
Engine::VideoPlayer* ZorvikVimeoPlayerMod::EnginePlayer() const {
    return !useStreamPlugin && videoController ? videoController->videoPlayer.get() : nullptr;
}

void ZorvikVimeoPlayerMod::Seek(double fraction) {
    // Written as a negated range so that NaN is refused as well. A fraction of 0.25 is frame 50 of
    // 200, or 15000 ms of a 60000 ms stream.
    if (!(fraction >= 0 && fraction <= 1)) return;
    if (auto* engine = EnginePlayer()) {
        engine->SetFrame(static_cast<std::int64_t>(fraction * double(engine->frameCount())));
        return;
    }
    if (streamPlayer) streamPlayer->SeekFast(fraction * streamPlayer->GetDurationMs());
}

// The amount counts frames on the engine's player and seconds on the stream player, whose clock is
// in milliseconds. Both stop at the start: 10 from 4000 ms gives max(0, -6000) = 0.
void ZorvikVimeoPlayerMod::SeekBackward(double amount) {
    if (auto* engine = EnginePlayer()) {
        engine->SetFrame(std::max<std::int64_t>(0, engine->frame() - static_cast<std::int64_t>(amount)));
        return;
    }
    if (streamPlayer) streamPlayer->SeekFast(std::max(0.0, streamPlayer->GetCurrentTimeMs() - amount * 1000));
}

// Same units as SeekBackward: 10 moves the stream player from 4000 ms to 14000 ms.
void ZorvikVimeoPlayerMod::SeekForward(double amount) {
    if (auto* engine = EnginePlayer()) {
        engine->SetFrame(engine->frame() + static_cast<std::int64_t>(amount));
        return;
    }
    if (streamPlayer) streamPlayer->SeekFast(streamPlayer->GetCurrentTimeMs() + amount * 1000);
}

// Ends the requests still under way, as their replies have no component left to go to.
void ZorvikVimeoPlayerMod::OnDestroy() {
    for (auto& op : m_requests) op->Abort();
    m_requests.clear();
}

}  // namespace Zorvik
