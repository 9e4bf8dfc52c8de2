/*
 * Plays one video at a time by preparing a VideoPlayer on a local file, downloading that file
 * first when given a URL. OpenMedia closes the previous media, then either starts the decoder at
 * once or leaves that to the request's completion callback. The decoder's callbacks set the ready
 * and finished flags and raise the events, while Update binds the texture and counts shown frames.
 * Play may come before the decoder is ready: it is remembered and carried out once preparation
 * completes. CloseMedia puts all per-media state back, and OnDestroy relies on it.
 */
#include "platform/video/StreamPlayer.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpBodySink.h"
#include "platform/http/HttpClient.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"

ZORVIK_REGISTER_COMPONENT(Engine::StreamPlayer, "Engine.StreamPlayer",
                          Engine::Field("autoOpen", &Engine::StreamPlayer::autoOpen),
                          Engine::Field("autoStart", &Engine::StreamPlayer::autoStart),
                          Engine::Field("loop", &Engine::StreamPlayer::loop));

namespace Engine {

// Writes the streamed body into the download file on the HTTP client's thread.
class StreamPlayer::Download : public HttpBodySink {
public:
    explicit Download(const std::string& path) : m_out(path, std::ios::binary | std::ios::trunc) {}
    void Write(std::span<const std::uint8_t> fragment) override {
        std::lock_guard lock(m_mutex);
        // A file that failed to open or an earlier failed write shows up here, so a full or
        // missing disk ends the transfer instead of losing bytes silently.
        if (!m_out) throw std::runtime_error("cannot write the download");
        m_out.write(reinterpret_cast<const char*>(fragment.data()), static_cast<std::streamsize>(fragment.size()));
        m_bytes += fragment.size();
    }
    void Close(bool complete) override {
        std::lock_guard lock(m_mutex);
        // Closing flushes the buffered bytes, so fail() is checked only afterwards; a last write
        // that does not fit leaves m_complete false.
        m_out.close();
        m_complete = complete && !m_out.fail();
    }
    bool complete() const {
        std::lock_guard lock(m_mutex);
        return m_complete;
    }
    std::uint64_t bytes() const {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    // Guards the stream and both results, which the HTTP thread writes and the main thread reads.
    mutable std::mutex m_mutex;
    std::ofstream m_out;
    std::uint64_t m_bytes = 0;
    bool m_complete = false;
};

namespace {
// Numbers the download files, so players in one process never share a name: the first is
// stream-1.video.
std::atomic<unsigned> g_downloads{0};
}

StreamPlayer::StreamPlayer() = default;
StreamPlayer::~StreamPlayer() = default;

void StreamPlayer::AddListener(const void* owner, EventHandler handler) {
    // One handler per owner: adding again replaces the old one and moves it to the end.
    RemoveListener(owner);
    m_listeners.emplace_back(owner, std::move(handler));
}

void StreamPlayer::RemoveListener(const void* owner) {
    std::erase_if(m_listeners, [&](const auto& l) { return l.first == owner; });
}

void StreamPlayer::Raise(EventType type, ErrorCode code) {
    // Both lists are copied before the calls, so a handler may add or remove handlers. One removed
    // during a raise can still receive that event.
    for (const auto& e : std::vector<EventHandler>(events)) e(this, type, code);
    const auto listeners = m_listeners;
    for (const auto& [owner, handler] : listeners) handler(this, type, code);
}

void StreamPlayer::Fail(ErrorCode code, const std::string& why) {
    Debug::LogError("StreamPlayer: " + why);
    // Cleared before the event goes out, so handlers no longer see playback as requested or
    // stalled.
    m_playRequested = false;
    Raise(EventType::Error, code);
}

bool StreamPlayer::OpenMedia(const std::string& pathOrUrl, bool start) {
    // Must come first: it resets the flags set just below and drops the earlier request, decoder
    // and file.
    CloseMedia();
    m_startWhenReady = start;
    m_playRequested = start;
    if (pathOrUrl.rfind("http://", 0) == 0 || pathOrUrl.rfind("https://", 0) == 0) {
        m_opened = pathOrUrl;
        const std::filesystem::path folder = Application::temporaryCachePath();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        m_file = (folder / ("stream-" + std::to_string(++g_downloads) + ".video")).string();
        m_download = std::make_shared<Download>(m_file);
        HttpClientRequest request;
        request.url = pathOrUrl;
        request.timeout_s = 0;
        request.receiver = m_download;
        m_request = Runtime::Get().Service<HttpClient>().Send(std::move(request));
        Ref<StreamPlayer> self(this);
        // Held weakly because the operation stores this callback; a strong pointer would make it
        // own itself.
        std::weak_ptr<HttpOperation> weak = m_request;
        std::shared_ptr<Download> download = m_download;
        m_request->OnCompleted([self, weak, download] {
            auto op = weak.lock();
            // Ignores a completion that is no longer current: the player is gone, or the media was
            // closed or replaced and m_request now differs.
            if (!self || !op || self->m_request != op) return;
            self->m_request.reset();
            const HttpClientResponse& r = op->response();
            // All three must hold: the transfer succeeded, the status is exactly 200 (a partial
            // 206 fails), and the file was closed without a write error.
            if (!r.ok() || r.status != 200 || !download->complete()) {
                self->Fail(ErrorCode::LoadFailed, "the stream broke off or was refused (status " + std::to_string(r.status) +
                                                      ", " + std::to_string(download->bytes()) + " bytes)");
                return;
            }
            self->m_bytes = static_cast<double>(download->bytes());
            self->StartDecoder(self->m_file);
        });
        // True means only that the download began; later failures arrive as Error events.
        return true;
    }
    // A plain local path (an absolute one or one relative to the working folder); no other scheme.
    if (pathOrUrl.empty() || pathOrUrl.find("://") != std::string::npos) {
        // At most 200 characters of the path go into the log.
        Fail(ErrorCode::LoadFailed, "refused to open \"" + pathOrUrl.substr(0, 200) + "\"");
        return false;
    }
    m_opened = pathOrUrl;
    std::error_code ec;
    m_bytes = static_cast<double>(std::filesystem::file_size(pathOrUrl, ec));
    // On failure file_size returns the largest value, which would spoil the bitrate; a missing
    // file is left for the decoder to report.
    if (ec) m_bytes = 0;
    StartDecoder(pathOrUrl);
    return true;
}

void StreamPlayer::StartDecoder(const std::string& path) {
    // The decoder gets an object of its own, so CloseMedia can remove it by destroying that object
    // without touching the player's.
    GameObject* holder = GameObject::Create("StreamDecoder", transform());
    auto* decoder = holder->AddComponent<VideoPlayer>();
    m_decoder = Ref<VideoPlayer>(decoder);
    decoder->url = path;
    decoder->isLooping = loop;
    // SetVolume only stores the value while there is no decoder, so it is applied here.
    decoder->SetDirectAudioVolume(0, m_volume);
    Ref<StreamPlayer> self(this);
    decoder->prepareCompleted.push_back([self](VideoPlayer*) {
        if (!self) return;
        // Set before the events, so handlers can already query time and length, seek or play.
        self->m_ready = true;
        self->Raise(EventType::MetaDataReady);
        self->Raise(EventType::ReadyToPlay);
        self->Raise(EventType::FirstFrameReady);
        // Read after the events: a handler that calls Pause or CloseMedia cancels the automatic
        // start.
        if (self->m_startWhenReady) self->Play();
    });
    decoder->loopPointReached.push_back([self](VideoPlayer*) {
        // When looping, reaching the end is not a finish, and no event is raised.
        if (!self || self->loop) return;
        self->m_finished = true;
        self->m_paused = true;
        self->Raise(EventType::FinishedPlaying);
    });
    decoder->seekCompleted.push_back([self](VideoPlayer*) {
        if (self) self->Raise(EventType::FinishedSeeking);
    });
    decoder->errorReceived.push_back([self](VideoPlayer*, const std::string& message) {
        if (self) self->Fail(ErrorCode::DecodeFailed, "the decoder failed: " + message);
    });
    // Comes last, so every callback is in place before preparation can report anything.
    decoder->Prepare();
}

void StreamPlayer::CloseMedia() {
    if (m_request) {
        m_request->Abort();
        m_request.reset();
    }
    m_download.reset();
    if (m_decoder) Object::Destroy(m_decoder->gameObject());
    m_decoder = {};
    if (!m_file.empty()) {
        std::error_code ec;
        // Removed after the request, sink and decoder are let go; the error code keeps a failed
        // removal from throwing. m_file is empty for local media, so the user's own file is never
        // deleted.
        std::filesystem::remove(m_file, ec);
        m_file.clear();
    }
    m_opened.clear();
    m_ready = m_finished = m_playRequested = m_startWhenReady = false;
    m_paused = true;
    // No real frame number, so frame 0 of the next media counts as new.
    m_lastShown = -1;
    m_textureFrames = 0;
    m_shownTimes.clear();
    m_bytes = 0;
}

void StreamPlayer::Play() {
    m_playRequested = true;
    if (!m_ready) {
        // Carried out by the prepareCompleted callback, which calls Play again with m_ready set.
        m_startWhenReady = true;
        return;
    }
    m_finished = false;
    m_paused = false;
    m_decoder->Play();
    Raise(EventType::Started);
}

void StreamPlayer::Pause() {
    m_playRequested = false;
    // Also cancels a start still waiting for the decoder.
    m_startWhenReady = false;
    m_paused = true;
    if (m_decoder) m_decoder->Pause();
}

void StreamPlayer::Stop() {
    Pause();
    // The media stays open, so a later Play starts from the beginning.
    if (m_decoder && m_ready) m_decoder->SetFrame(0);
}

void StreamPlayer::SeekFast(double ms) {
    // Written as !(ms >= 0) so that NaN is refused along with negative times.
    if (!m_decoder || !m_ready || !(ms >= 0)) return;
    const double frame = ms / 1000.0 * m_decoder->frameRate();
    // The fraction is dropped: 1500 ms at 25 frames a second is 37.5, so frame 37.
    m_decoder->SetFrame(static_cast<std::int64_t>(frame));
}

void StreamPlayer::SetVolume(float v) {
    m_volume = v;
    if (m_decoder) m_decoder->SetDirectAudioVolume(0, v);
}

double StreamPlayer::GetCurrentTimeMs() const { return m_decoder && m_ready ? m_decoder->time() * 1000.0 : 0; }
double StreamPlayer::GetDurationMs() const { return m_decoder && m_ready ? m_decoder->length() * 1000.0 : 0; }
bool StreamPlayer::IsPaused() const { return m_paused; }
bool StreamPlayer::IsPlaying() const { return !m_paused && m_ready && !m_finished; }
bool StreamPlayer::IsFinished() const { return m_finished; }
// True only while a wanted video is still downloading; the decoder's preparation does not count,
// as m_request is reset by then.
bool StreamPlayer::IsPlaybackStalled() const { return m_playRequested && !m_ready && m_request != nullptr; }
float StreamPlayer::GetBufferingProgress() const { return m_ready ? 1.0f : 0.0f; }
std::int64_t StreamPlayer::GetTextureFrameCount() const { return m_textureFrames; }

float StreamPlayer::GetVideoDisplayRate() const {
    if (!IsPlaying()) return 0;
    // Update keeps one second of entries, so their number is already frames per second.
    return static_cast<float>(m_shownTimes.size());
}

std::int32_t StreamPlayer::GetCurrentVideoTrackBitrate() const {
    const double length = m_decoder && m_ready ? m_decoder->length() : 0;
    // Average over the whole file: 3,000,000 bytes lasting 12 s give 2,000,000 bits per second. An
    // unknown or zero length gives 0.
    return length > 0 ? static_cast<std::int32_t>(m_bytes * 8 / length) : 0;
}
std::int32_t StreamPlayer::GetCurrentAudioTrackBitrate() const { return 0; }

std::shared_ptr<Texture2D> StreamPlayer::GetTexture() const { return m_decoder ? m_decoder->targetTexture : nullptr; }

void StreamPlayer::Update() {
    if (!m_decoder || !m_ready) return;
    // Compared each update, so a changed material, property or decoder texture is picked up
    // without setting it every time.
    if (bindMaterial && m_decoder->targetTexture && bindMaterial->GetTexture(bindProperty) != m_decoder->targetTexture)
        bindMaterial->SetTexture(bindProperty, m_decoder->targetTexture);
    const double now = Time::time();
    // Counts at most one frame per update: going from frame 10 to 13 adds one, since only 13 was
    // seen.
    if (m_decoder->shownFrame() != m_lastShown) {
        m_lastShown = m_decoder->shownFrame();
        ++m_textureFrames;
        m_shownTimes.push_back(now);
    }
    // Runs even when no new frame came, so the rate falls to 0 in a stall. At 10.0 s an entry from
    // 9.0 goes and one from 9.1 stays.
    std::erase_if(m_shownTimes, [&](double t) { return t <= now - 1.0; });
}

void StreamPlayer::OnDestroy() { CloseMedia(); }

}  // namespace Engine
