/*
 * Plays a local file or a scene clip through the engine's video player, with an optional audio
 * source run beside it. Load checks the name, builds a file address and starts preparing; the
 * callbacks hooked up in Start then report ready, end and error to whoever set them. Positions are
 * converted between milliseconds, seconds and frames from the player's frame count and rate.
 * Experience load events stop playback before a new load and can start it once the screen fade is
 * over.
 */
#include "media/ZorvikBuiltinEngineVideoPlayer.h"

#include <cmath>
#include <filesystem>

#include "audio/AudioSystem.h"
#include "audio/ZorvikMixer.h"
#include "foundation/EventHandlers.h"
#include "platform/android/AndroidEnvironment.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikBuiltinEngineVideoPlayer, "Zorvik.ZorvikBuiltinEngineVideoPlayer",
                          Engine::Field("PlayOnSceneLoad", &Zorvik::ZorvikBuiltinEngineVideoPlayer::PlayOnSceneLoad),
                          Engine::Field("videoFileName", &Zorvik::ZorvikBuiltinEngineVideoPlayer::videoFileName),
                          Engine::Field("play", &Zorvik::ZorvikBuiltinEngineVideoPlayer::play),
                          Engine::Field("videoPlayer", &Zorvik::ZorvikBuiltinEngineVideoPlayer::videoPlayer),
                          Engine::Field("audioSource", &Zorvik::ZorvikBuiltinEngineVideoPlayer::audioSource),
                          Engine::Field("loopClip", &Zorvik::ZorvikBuiltinEngineVideoPlayer::loopClip));

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogError;

namespace {
// A type of its own, so that the runtime's service of this type holds just this path.
struct VideosFolder {
    std::string path;
};
}  // namespace

// One string shared by the players of a runtime; while it is empty, the folder has not been looked
// for.
std::string& ZorvikBuiltinEngineVideoPlayer::sVideosFolder() {
    return Engine::Runtime::Get().Service<VideosFolder>().path;
}

void ZorvikBuiltinEngineVideoPlayer::FindVideosFolder() {
    std::string& folder = sVideosFolder();
    if (!folder.empty()) return;
    // Set before the search, so a failure or an exception still leaves a usable, non-empty value
    // and the search is not repeated.
    folder = "./";
    bool found = false;
    try {
        Engine::AndroidEnvironment environment;
        Engine::Released<Engine::AndroidEnvironment> releaseEnvironment{&environment};
        const std::string state = environment.getExternalStorageState();
        // A read-only mount is enough, as the videos are only read.
        if (state == Engine::AndroidEnvironment::MEDIA_MOUNTED ||
            state == Engine::AndroidEnvironment::MEDIA_MOUNTED_READ_ONLY) {
            auto dir = environment.getExternalStoragePublicDirectory(environment.DIRECTORY_DOWNLOADS());
            Engine::Released<Engine::AndroidJavaFile> releaseDir{dir.get()};
            if (dir) {
                folder = dir->getAbsolutePath() + "/";
                found = true;
            }
        }
        if (!found) LogError("Couldn't get video content path");
    } catch (const std::exception& e) {
        LogError(std::string("Failed to get video content path ") + e.what());
        LogError("Couldn't get video content path");
    }
}

// Without a separator a name cannot leave the folder, so ".." is refused only as the whole name:
// "a..b.mp4" passes, "../a.mp4" does not. The colon rules out drive letters and address schemes,
// and a null character would end the path early in C interfaces.
bool ZorvikBuiltinEngineVideoPlayer::IsBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find(':') == std::string::npos;
}

void ZorvikBuiltinEngineVideoPlayer::Load(const std::string& name) {
    if (!IsBareFileName(name)) {
        LogError("ZorvikBuiltinEngineVideoPlayer.Load - refused a name that is not a file name in the video folder: \"" +
                 name + "\"");
        return;
    }
    std::string path = sVideosFolder() + name;
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing. A missing file returns
    // before the player is touched, so its current source stays.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    auto* player = videoPlayer.get();
    if (!player) return;
    for (auto& c : path)
        if (c == '\\') c = '/';
    player->source = Engine::VideoSource::Url;
    player->url = std::string("file://") + (path.rfind('/', 0) == 0 ? "" : "/") + path;
    player->Prepare();
}

void ZorvikBuiltinEngineVideoPlayer::Play() {
    m_isPaused = false;
    if (auto* player = videoPlayer.get()) player->Play();
    if (auto* source = audioSource.get()) source->Play();
}

// The argument is ignored: a pause by the user and one by the sync act alike.
void ZorvikBuiltinEngineVideoPlayer::Pause(bool) {
    if (auto* player = videoPlayer.get()) player->Pause();
    m_isPaused = true;
    if (auto* source = audioSource.get()) source->Pause();
}

void ZorvikBuiltinEngineVideoPlayer::Stop() {
    // Also guarantees that videoPlayer is set for the next line. When nothing plays, the end
    // callback is not called.
    if (!IsPlaying()) return;
    videoPlayer->Stop();
    m_isPaused = false;
    if (auto* source = audioSource.get()) source->Stop();
    if (OnEnd) {
        // Called through a copy, because the callback may set a new OnEnd and would otherwise
        // destroy the function that is running. The callbacks in Start are copied for the same
        // reason.
        auto end = OnEnd;
        end(false);
    }
}

// Stops the engine's player directly instead of through Stop, so this method does not call OnEnd
// itself.
void ZorvikBuiltinEngineVideoPlayer::UnLoad() {
    if (auto* player = videoPlayer.get()) player->Stop();
    if (auto* source = audioSource.get()) {
        source->Stop();
        source->clip.reset();
    }
}

// In direct mode the engine's player makes the sound itself and takes the volume; in other modes,
// or without a player, the audio source does.
void ZorvikBuiltinEngineVideoPlayer::SetVolume(float volume) {
    auto* player = videoPlayer.get();
    if (player && player->audioOutputMode == Engine::VideoAudioOutputMode::Direct) {
        player->SetDirectAudioVolume(0, volume);
    } else if (auto* source = audioSource.get()) {
        source->volume = volume;
    }
}

void ZorvikBuiltinEngineVideoPlayer::Activate(bool active) { gameObject()->SetActive(active); }

// 300 frames at 30 per second give 10000 ms. Zero stands for no player or an unknown frame rate,
// and callers that divide by the length must test for it.
std::int64_t ZorvikBuiltinEngineVideoPlayer::LengthMs() const {
    auto* player = videoPlayer.get();
    if (!player || player->frameRate() <= 0) return 0;
    return std::int64_t(double(player->frameCount()) / player->frameRate() * 1000);
}

std::int32_t ZorvikBuiltinEngineVideoPlayer::GetSeekPosition() {
    auto* player = videoPlayer.get();
    if (!player || player->frameCount() == 0) return 0;
    // A negative frame number counts as the start. With 300 frames at 30 per second, frame 150
    // gives 0.5 * 10000 = 5000 ms.
    const double frame = double(std::max<std::int64_t>(player->frame(), 0));
    return std::int32_t(frame / double(player->frameCount()) * double(LengthMs()));
}

void ZorvikBuiltinEngineVideoPlayer::SeekTo(std::int32_t ms) {
    auto* player = videoPlayer.get();
    if (!player || player->frameCount() == 0) return;
    const auto length = LengthMs();
    if (length <= 0) return;
    // The reverse of GetSeekPosition: 2500 ms of 10000 ms with 300 frames is frame 75. Keeping ms
    // within the length is left to the caller.
    player->SetFrame(std::int64_t(double(ms) / double(length) * double(player->frameCount())));
}

void ZorvikBuiltinEngineVideoPlayer::SeekOffset(double seconds) {
    auto* player = videoPlayer.get();
    if (!player || player->frameCount() == 0 || player->frameRate() <= 0) return;
    const double rate = player->frameRate();
    const double frame = double(std::max<std::int64_t>(player->frame(), 0));
    // Goes through seconds and back to frames: frame 90 at 30 per second with an offset of -1
    // gives (3 - 1) * 30 = frame 60.
    player->SetFrame(std::int64_t((frame / rate + seconds) * rate));
}

void ZorvikBuiltinEngineVideoPlayer::SeekToFrame(std::int64_t frame) {
    auto* player = videoPlayer.get();
    if (!player) return;
    player->SetFrame(frame);
    player->StepForward();
}

float ZorvikBuiltinEngineVideoPlayer::GetMediaLength() {
    auto* player = videoPlayer.get();
    if (!player || player->frameRate() <= 0) return 0;
    return float(double(player->frameCount()) / player->frameRate());
}

bool ZorvikBuiltinEngineVideoPlayer::IsPlaying() {
    auto* player = videoPlayer.get();
    return player && player->isPlaying();
}

bool ZorvikBuiltinEngineVideoPlayer::IsLoading() {
    auto* player = videoPlayer.get();
    // A missing player counts as loading, so callers that wait for the end of loading do not go on
    // without one.
    return !player || !player->isPrepared();
}

void ZorvikBuiltinEngineVideoPlayer::Awake() {
    if (sVideosFolder().empty()) FindVideosFolder();
    EventHandlers::Add(MakeHandler(this, &ZorvikBuiltinEngineVideoPlayer::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &ZorvikBuiltinEngineVideoPlayer::OnPreLoadExperience));
    // The two flags are separate because the post-load handler can be removed earlier than the
    // other.
    m_subscribedPost = m_subscribedPre = true;
}

void ZorvikBuiltinEngineVideoPlayer::Start() {
    auto* player = videoPlayer.get();
    if (!player) return;
    // The engine player may outlive this component: its events reach it through a handle.
    Engine::Ref<ZorvikBuiltinEngineVideoPlayer> self(this);
    player->prepareCompleted.push_back([self](Engine::VideoPlayer* source) {
        auto* me = self.get();
        // Without a ready callback a prepared video is not started here; it waits for a call to
        // Play.
        if (!me || !me->OnReady) return;
        source->isLooping = true;
        source->Play();
        auto ready = me->OnReady;
        ready();
    });
    player->loopPointReached.push_back([self](Engine::VideoPlayer*) {
        auto* me = self.get();
        if (me && me->OnEnd) {
            auto end = me->OnEnd;
            end(false);
        }
    });
    player->errorReceived.push_back([self](Engine::VideoPlayer* source, const std::string& message) {
        auto* me = self.get();
        if (me && me->OnError) {
            auto error = me->OnError;
            error(source, message);
        }
    });
    // Comes after the callbacks are added, so that the clip's preparation is reported through them
    // as well.
    if (loopClip && videoClip) {
        player->source = Engine::VideoSource::VideoClip;
        player->clip = videoClip;
        player->Prepare();
    }
}

void ZorvikBuiltinEngineVideoPlayer::Update() {
    // A one-shot switch: setting it loads and plays the named file in the next Update, which then
    // clears it.
    if (!play) return;
    Load(videoFileName);
    Play();
    play = false;
}

void ZorvikBuiltinEngineVideoPlayer::OnPreLoadExperience(const void*, PreLoadExperience&) {
    Stop();
    // Without this, the load of the next experience would start this player again when
    // PlayOnSceneLoad is set. The pre-load handler stays until OnDestroy.
    if (m_subscribedPost) EventHandlers::Remove(MakeHandler(this, &ZorvikBuiltinEngineVideoPlayer::OnPostLoadExperience));
    m_subscribedPost = false;
}

void ZorvikBuiltinEngineVideoPlayer::OnPostLoadExperience(const void*, PostLoadExperience&) {
    if (PlayOnSceneLoad) StartCoroutine(WaitForFade());
}

// Checks once a frame and waits only while a fade runs and both the audio system and the mixer
// exist. If one of the three is missing, playback starts at once.
Engine::Coroutine ZorvikBuiltinEngineVideoPlayer::WaitForFade() {
    for (;;) {
        const bool fading = ScreenFade::exists() && ScreenFade::instance()->isFading();
        if (!fading || !AudioSystem::exists() || !ZorvikMixer::exists()) break;
        co_await Engine::NextFrame();
    }
    Play();
}

void ZorvikBuiltinEngineVideoPlayer::OnDestroy() {
    // The flag skips the handler that OnPreLoadExperience has already removed.
    if (m_subscribedPost) EventHandlers::Remove(MakeHandler(this, &ZorvikBuiltinEngineVideoPlayer::OnPostLoadExperience));
    if (m_subscribedPre) EventHandlers::Remove(MakeHandler(this, &ZorvikBuiltinEngineVideoPlayer::OnPreLoadExperience));
    m_subscribedPost = m_subscribedPre = false;
}

}  // namespace Zorvik
