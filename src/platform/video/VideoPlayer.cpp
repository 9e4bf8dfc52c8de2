/*
 * Plays a video by keeping a clock on the main thread and having a worker thread decode the frame
 * that clock has reached. Prepare starts a Worker, which opens the file and posts the first frame
 * and the sound; later requests each replace the one still waiting. Update collects finished
 * results through TakeResults before it moves the clock and asks for the next frame. The two
 * threads meet only in the worker's mutex-guarded slots, so textures, audio and events stay on the
 * main thread. Event handlers may call back into the player, which is why its state is checked
 * again after events fire.
 */
#include "platform/video/VideoPlayer.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RealWork.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoDecoder.h"

// The strings are the names these fields go by in the registration; clip, targetTexture and the
// event lists are not part of it.
ZORVIK_REGISTER_COMPONENT(Engine::VideoPlayer, "Engine.VideoPlayer",
                          Engine::Field("source", &Engine::VideoPlayer::source),
                          Engine::Field("url", &Engine::VideoPlayer::url),
                          Engine::Field("playOnAwake", &Engine::VideoPlayer::playOnAwake),
                          Engine::Field("isLooping", &Engine::VideoPlayer::isLooping),
                          Engine::Field("audioOutputMode", &Engine::VideoPlayer::audioOutputMode));

namespace Engine {

// The clip's name is the file name without folder and last extension: "videos/intro.mp4" gives
// "intro". A dot in first place is no extension, so ".intro" stays whole.
std::shared_ptr<VideoClip> VideoClip::FromFile(std::string path) {
    std::string name = path;
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return std::make_shared<VideoClip>(std::move(name), std::move(path));
}

// The decoding thread of one player: one job at a time, the latest frame
// request replacing one not yet started. Touches no engine object.
class VideoPlayer::Worker {
public:
    // Result of the open job. It carries the facts, frame 0 and the whole sound together, so the
    // player becomes prepared in one step.
    struct Opened {
        bool ok = false;
        std::string error;
        int width = 0, height = 0;
        double frameRate = 0;
        std::int64_t frameCount = 0;
        std::vector<std::uint8_t> firstFrame;
        std::vector<float> audio;
    };
    // Result of one frame job. frame is the number asked for, and seek tells the main thread to
    // fire seekCompleted.
    struct Decoded {
        std::int64_t frame = -1;
        bool seek = false;
        bool ok = false;
        std::string error;
        std::vector<std::uint8_t> pixels;
    };

    explicit Worker(std::string path, bool withAudio) : m_path(std::move(path)), m_withAudio(withAudio) {
        if (auto* rt = Runtime::Current()) {
            m_settle = rt->Service<RealWork>().Add(
                "video decoding", {[this] { return Busy(); },
                                   [this](RealWork::Clock::time_point deadline) { return WaitIdle(deadline); }});
        }
        // Set before the thread exists: set later, it could overwrite the false that Run writes
        // when it is done, and the worker would look busy for good.
        m_busy = true;  // the open job
        m_thread = std::thread([this] { Run(); });
    }
    // The join waits for a job already running, since m_quit is only looked at between jobs. The
    // members the thread uses are destroyed after this body, when it has ended.
    ~Worker() {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Request(std::int64_t frame, bool seek) {
        {
            // Request and m_busy change under one lock, so WaitIdle cannot see an idle worker with
            // a request waiting.
            std::lock_guard lock(m_lock);
            m_request = std::make_pair(frame, seek);
            m_busy = true;
        }
        m_wake.notify_all();
    }
    std::optional<Opened> TakeOpened() {
        std::lock_guard lock(m_lock);
        auto out = std::move(m_opened);
        // Moving out of an optional leaves it engaged with an emptied value. Without the reset the
        // next call would hand out that shell as a second result.
        m_opened.reset();
        return out;
    }
    std::optional<Decoded> TakeDecoded() {
        std::lock_guard lock(m_lock);
        auto out = std::move(m_decoded);
        m_decoded.reset();
        return out;
    }

private:
    bool Busy() {
        std::lock_guard lock(m_lock);
        return m_busy;
    }
    // False when the deadline passes with work still open. Results are posted under the same lock
    // that clears m_busy, so an idle worker has already put its result where the Take methods find
    // it.
    bool WaitIdle(RealWork::Clock::time_point deadline) {
        std::unique_lock lock(m_lock);
        return m_idle.wait_until(lock, deadline, [this] { return !m_busy; });
    }
    // The decoder lives on this thread's stack, so no other thread can reach it. Opening and
    // decoding run outside the lock, which keeps the main thread's calls short.
    void Run() {
        Opened opened;
        VideoDecoder decoder;
        opened.ok = decoder.Open(m_path, opened.error);
        if (opened.ok) {
            opened.width = decoder.width();
            opened.height = decoder.height();
            opened.frameRate = decoder.frameRate();
            opened.frameCount = decoder.frameCount();
            opened.ok = decoder.DecodeFrame(0, opened.firstFrame, opened.error);
            if (opened.ok && m_withAudio && decoder.hasAudio())
                opened.ok = decoder.DecodeAudio(m_path, opened.audio, opened.error);
        }
        // Kept aside because opened is moved to the main thread below, while the loop needs to
        // know whether there is a video to decode.
        const bool ok = opened.ok;
        {
            std::lock_guard lock(m_lock);
            m_opened = std::move(opened);
            // A request that came in during the open keeps the worker busy until it is served as
            // well.
            if (!m_request) m_busy = false;
        }
        m_idle.notify_all();
        for (;;) {
            std::pair<std::int64_t, bool> job;
            {
                std::unique_lock lock(m_lock);
                // The condition is tested before sleeping, so a request or quit signalled before
                // this point is not missed. Quit wins over a waiting request.
                m_wake.wait(lock, [this] { return m_quit || m_request; });
                if (m_quit) return;
                job = *m_request;
                m_request.reset();
            }
            Decoded decoded;
            decoded.frame = job.first;
            decoded.seek = job.second;
            if (ok) {
                decoded.ok = decoder.DecodeFrame(job.first, decoded.pixels, decoded.error);
            } else {
                decoded.error = "no video is open";
            }
            {
                std::lock_guard lock(m_lock);
                // A seek not yet taken stays a seek when a later frame replaces it.
                if (m_decoded && m_decoded->seek) decoded.seek = true;
                m_decoded = std::move(decoded);
                if (!m_request) m_busy = false;
            }
            m_idle.notify_all();
        }
    }

    const std::string m_path;
    const bool m_withAudio;
    // Guards m_quit, m_busy, m_request, m_opened and m_decoded.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_quit = false;
    bool m_busy = false;
    std::optional<std::pair<std::int64_t, bool>> m_request;
    std::optional<Opened> m_opened;
    std::optional<Decoded> m_decoded;
    RealWork::Registration m_settle;
    std::thread m_thread;
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

std::int64_t VideoPlayer::frame() const noexcept {
    if (!m_prepared || m_frameRate <= 0) return -1;
    // The small addend makes up for rounding: a time set as frame / rate can multiply back to
    // 6.9999999, which floor would turn into 6. At the very end the product equals the frame
    // count, so the result is capped at the last frame.
    const auto f = std::int64_t(std::floor(m_time_s * m_frameRate + 1e-6));
    return std::min<std::int64_t>(f, m_frameCount - 1);
}

std::string VideoPlayer::ResolvedPath() const {
    if (source == VideoSource::VideoClip) return clip ? clip->originalPath() : std::string();
    static constexpr std::string_view kScheme = "file://";
    if (url.rfind(kScheme, 0) == 0) {
        std::string path = url.substr(kScheme.size());
        // "file:///./name": a relative path that the URL's form made look absolute.
        if (path.rfind("/./", 0) == 0 || path.rfind("/../", 0) == 0) path.erase(0, 1);
        return path;
    }
    if (url.find("://") != std::string::npos) return {};
    return url;
}

void VideoPlayer::Prepare() {
    const std::string path = ResolvedPath();
    // Asking again for the same file keeps the open or opening worker; a changed source falls
    // through and replaces it.
    if ((m_prepared || m_preparing) && path == m_preparedPath) return;
    Release();
    if (path.empty()) {
        FireError(source == VideoSource::VideoClip ? "no video clip"
                                                   : "only local files can be played: \"" + url + "\"");
        return;
    }
    m_preparedPath = path;
    m_preparing = true;
    m_worker = std::make_shared<Worker>(path, audioOutputMode == VideoAudioOutputMode::Direct);
}

// Dropping the worker joins its thread, so this waits for a decode in progress. m_playWhenPrepared
// is left alone because Play sets it just before Prepare comes through here, and m_shownFrame
// because the texture still holds its picture.
void VideoPlayer::Release() {
    m_worker.reset();
    m_preparing = m_prepared = false;
    m_playing = m_paused = false;
    m_time_s = 0;
    m_requestedFrame = -1;
    m_preparedPath.clear();
    if (auto* audio = m_audio.get()) audio->Stop();
}

void VideoPlayer::Play() {
    if (!m_prepared) {
        m_playWhenPrepared = true;
        Prepare();
        return;
    }
    // Read before the flag is cleared below, as it decides whether the sound is resumed or
    // started.
    const bool resume = m_paused;
    m_playing = true;
    m_paused = false;
    if (auto* audio = m_audio.get()) {
        if (resume && audio->isPaused()) {
            audio->UnPause();
        } else if (!audio->isPlaying()) {
            audio->Play();
            // The clock need not be at 0 here, for instance after SetFrame, so the sound is moved
            // to it.
            audio->SetTime(float(m_time_s));
        }
    }
}

void VideoPlayer::Pause() {
    if (!m_prepared && !m_preparing) return;
    if (!m_prepared) {
        // Nothing plays yet, so pausing only takes back a Play that waits for the file.
        m_playWhenPrepared = false;
        return;
    }
    // Paused is kept as playing plus paused: isPlaying reports false and Update leaves the clock
    // alone until Play clears the flag.
    m_paused = true;
    m_playing = true;
    if (auto* audio = m_audio.get()) audio->Pause();
}

void VideoPlayer::Stop() {
    m_playWhenPrepared = false;
    Release();
    m_shownFrame = -1;
}

void VideoPlayer::SetFrame(std::int64_t value) {
    if (!m_prepared || m_frameRate <= 0) return;
    value = std::clamp<std::int64_t>(value, 0, m_frameCount - 1);
    // Frame 75 at 25 frames a second puts the clock at 3 s.
    m_time_s = double(value) / m_frameRate;
    // The sound may be shorter than the picture, so its position is held to the clip's length.
    if (auto* audio = m_audio.get(); audio && audio->clip) audio->SetTime(float(std::min<double>(m_time_s, audio->clip->length())));
    // Asked for as a seek, so it goes out even when that frame was the last one requested, and
    // seekCompleted can follow.
    RequestFrame(value, true);
}

void VideoPlayer::StepForward() {
    if (!m_prepared) return;
    SetFrame(frame() + 1);
}

void VideoPlayer::SetDirectAudioVolume(std::uint16_t track, float volume) {
    if (track != 0) return;
    // Also kept in the player, because the audio source may not exist yet; StartAudio applies it
    // then.
    m_directVolume = std::clamp(volume, 0.0f, 1.0f);
    if (auto* audio = m_audio.get()) audio->volume = m_directVolume;
}

float VideoPlayer::GetDirectAudioVolume(std::uint16_t track) const { return track == 0 ? m_directVolume : 0; }

void VideoPlayer::RequestFrame(std::int64_t n, bool seek) {
    if (!m_worker) return;
    // The clock often stays on one frame over several updates: a 30 frames a second video in a 60
    // Hz game asks on every second one.
    if (n == m_requestedFrame && !seek) return;
    m_requestedFrame = n;
    m_worker->Request(n, seek);
}

void VideoPlayer::Fire(const std::vector<EventHandler>& handlers) {
    // Handlers may add or remove handlers while they run, so the loop goes over a copy. An
    // exception is logged and the remaining handlers still get their call.
    const auto copy = handlers;
    for (const auto& h : copy) {
        try {
            if (h) h(this);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

void VideoPlayer::FireError(const std::string& message) {
    Debug::LogError("VideoPlayer: " + message);
    const auto copy = errorReceived;
    for (const auto& h : copy) {
        try {
            if (h) h(this, message);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

namespace {
void CopyPixels(Texture2D& texture, const std::vector<std::uint8_t>& rgba) {
    std::vector<Color32> pixels(rgba.size() / 4);
    // The copy below moves raw bytes, four to a pixel, so any padding in Color32 would shift the
    // picture.
    static_assert(sizeof(Color32) == 4, "Color32 is four bytes");
    std::memcpy(pixels.data(), rgba.data(), pixels.size() * 4);
    texture.SetPixels32(pixels);
    texture.Apply(false);
}
}  // namespace

void VideoPlayer::StartAudio() {
    // The source is made once and reused by later videos. It does not start by itself, since Play
    // has to start it together with the clock.
    if (!m_audio) {
        auto* go = gameObject();
        if (!go) return;
        m_audio = go->AddComponent<AudioSource>();
        m_audio->playOnAwake = false;
        m_audio->spatialBlend = 0;
    }
    m_audio->loop = isLooping;
    m_audio->volume = m_directVolume;
}

void VideoPlayer::TakeResults() {
    if (!m_worker) return;
    if (auto opened = m_worker->TakeOpened()) {
        m_preparing = false;
        if (!opened->ok) {
            const std::string message = opened->error;
            // State is cleared before the error goes out, so a handler that calls Prepare or Play
            // again is not undone afterwards.
            Release();
            m_playWhenPrepared = false;
            FireError(message);
            return;
        }
        m_width = opened->width;
        m_height = opened->height;
        m_frameRate = opened->frameRate;
        m_frameCount = opened->frameCount;
        m_time_s = 0;
        m_hasAudio = !opened->audio.empty();
        // A texture that already has the right size is kept, so whoever holds it sees the new
        // video.
        if (!targetTexture || targetTexture->width() != m_width || targetTexture->height() != m_height)
            targetTexture = std::make_shared<Texture2D>(m_width, m_height, TextureFormat::RGBA32, false);
        CopyPixels(*targetTexture, opened->firstFrame);
        m_shownFrame = 0;
        // Frame 0 came with the open job, so Update does not request it again.
        m_requestedFrame = 0;
        if (m_hasAudio) {
            StartAudio();
            // StartAudio makes no source when the player has no game object; the video then plays
            // without sound.
            if (m_audio)
                m_audio->clip = AudioClip::FromSamples(m_preparedPath, std::move(opened->audio), 2,
                                                       VideoDecoder::kAudioRate);
        }
        m_prepared = true;
        Fire(prepareCompleted);
        // A handler of the event above may have stopped the player, or already called Play or
        // Pause; the queued play only happens if neither is the case.
        if (m_playWhenPrepared && m_prepared && !m_playing) {
            m_playWhenPrepared = false;
            Play();
        }
    }
    // That handler may also have released the worker.
    if (!m_worker) return;
    if (auto decoded = m_worker->TakeDecoded()) {
        if (!decoded->ok) {
            FireError(decoded->error);
            return;
        }
        if (targetTexture && !decoded->pixels.empty()) CopyPixels(*targetTexture, decoded->pixels);
        m_shownFrame = decoded->frame;
        // Fired after the copy, so handlers find the sought frame in the texture.
        if (decoded->seek) Fire(seekCompleted);
    }
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    TakeResults();
    if (!m_prepared || !m_playing || m_paused || m_frameRate <= 0) return;
    m_time_s += Time::deltaTime();
    const double end_s = length();
    if (m_time_s >= end_s) {
        if (isLooping) {
            // Keeps the overshoot: with a length of 10 s, a clock at 10.25 s goes on at 0.25 s.
            m_time_s = std::fmod(m_time_s, end_s);
            if (auto* audio = m_audio.get(); audio && audio->clip) {
                // The sound may have ended before the picture, so it is started again if needed
                // before it is moved.
                if (!audio->isPlaying()) audio->Play();
                audio->SetTime(float(std::min<double>(m_time_s, audio->clip->length())));
            }
            Fire(loopPointReached);
        } else {
            m_time_s = end_s;
            // Playback state and the request for the last frame are settled before the event, so a
            // handler can call Play, SetFrame or Stop and have it count.
            m_playing = false;
            if (auto* audio = m_audio.get()) audio->Stop();
            RequestFrame(m_frameCount - 1, false);
            Fire(loopPointReached);
            return;
        }
    }
    // A loopPointReached handler may have called Stop.
    if (!m_prepared) return;
    // After a long game frame the clock may have passed several video frames; only the one it
    // reached is asked for.
    RequestFrame(frame(), false);
}

void VideoPlayer::OnDisable() {
    // A disabled player stops, as the engine's does.
    if (m_prepared || m_preparing) Stop();
}

// Ends the decoding thread while the component is being destroyed.
void VideoPlayer::OnDestroy() { m_worker.reset(); }

}  // namespace Engine
