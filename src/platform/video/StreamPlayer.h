#pragma once
// The stream playback plug-in ("Engine.StreamPlayer" in scene data): opens a
// video by http(s) URL or by local path and plays it into a texture, with
// its sound straight into the mixer. A URL is fetched with the runtime's
// HTTP client as a streamed download into the temporary folder (so a
// harness's pump sees it as real work); once the whole file is there it is
// decoded by an engine VideoPlayer on the same object. A download that
// breaks off, a refused URL or a decoder error raise Error; nothing else
// than http, https and a plain local path is opened.
//
// Events (main thread): MetaDataReady, ReadyToPlay, FirstFrameReady (the
// decoder is prepared, frame 0 in the texture), Started (each start of
// playback), FinishedPlaying, FinishedSeeking, Error (with a code).
//
// The queries are virtual so a device's plug-in (or a scripted one) can
// answer them its own way. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"

namespace Engine {

class HttpOperation;
class Material;
class Texture2D;
class Transform;
class VideoPlayer;

class StreamPlayer : public Behaviour {
public:
    enum class EventType { MetaDataReady, ReadyToPlay, Started, FirstFrameReady, FinishedPlaying, Error, FinishedSeeking };
    enum class ErrorCode { None = 0, LoadFailed = 100, DecodeFailed = 200 };
    enum class StereoPacking { None = 0, TopBottom = 1, LeftRight = 2 };
    enum class VideoMapping { Normal = 0 };
    using EventHandler = std::function<void(StreamPlayer*, EventType, ErrorCode)>;

    StreamPlayer();
    ~StreamPlayer() override;

    // --- settings ---
    bool autoOpen = false;
    bool autoStart = false;
    bool loop = false;
    StereoPacking stereoPacking = StereoPacking::None;
    VideoMapping videoMapping = VideoMapping::Normal;
    bool displayDebugStereoColorTint = false;
    Ref<Transform> audioHeadTransform;
    Ref<Transform> audioFocusTransform;

    // The material binding: each decoded frame goes to this texture property
    // of this material (none: unbound).
    std::shared_ptr<Material> bindMaterial;
    std::string bindProperty = "_MainTex";

    std::vector<EventHandler> events;
    void AddListener(const void* owner, EventHandler handler);
    void RemoveListener(const void* owner);

    // --- control ---
    // A URL (http, https) or a local path; false (and Error) for anything else.
    virtual bool OpenMedia(const std::string& pathOrUrl, bool autoStart);
    virtual void CloseMedia();
    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    virtual void SeekFast(double ms);
    void SetVolume(float volume);
    void SetHeadRotation(const Quaternion& rotation) { headRotation = rotation; }

    // --- queries ---
    virtual bool HasMedia() const { return !m_opened.empty(); }
    const std::string& MediaPath() const noexcept { return m_opened; }
    virtual double GetCurrentTimeMs() const;
    virtual double GetDurationMs() const;
    virtual bool IsPaused() const;
    virtual bool IsPlaying() const;
    virtual bool IsFinished() const;
    virtual bool IsPlaybackStalled() const;
    virtual float GetBufferingProgress() const;
    virtual float GetVideoDisplayRate() const;
    virtual bool SupportsTextureFrameCount() const { return true; }
    virtual std::int64_t GetTextureFrameCount() const;
    virtual std::int32_t GetCurrentVideoTrackBitrate() const;
    virtual std::int32_t GetCurrentAudioTrackBitrate() const;
    std::shared_ptr<Texture2D> GetTexture() const;
    float volume() const noexcept { return m_volume; }
    Quaternion headRotation = Quaternion::identity;

    void Update() override;
    void OnDestroy() override;

protected:
    void Raise(EventType type, ErrorCode code = ErrorCode::None);

private:
    class Download;
    void StartDecoder(const std::string& path);
    void Fail(ErrorCode code, const std::string& why);

    std::vector<std::pair<const void*, EventHandler>> m_listeners;
    std::string m_opened;
    std::string m_file;  // the downloaded copy, removed at close
    std::shared_ptr<Download> m_download;
    std::shared_ptr<HttpOperation> m_request;
    Ref<VideoPlayer> m_decoder;
    bool m_startWhenReady = false;
    bool m_ready = false;
    bool m_finished = false;
    bool m_paused = true;
    bool m_playRequested = false;
    float m_volume = 1;
    std::int64_t m_lastShown = -1;
    std::int64_t m_textureFrames = 0;
    // Frames shown in the last second of play, for the display rate.
    std::vector<double> m_shownTimes;
    double m_bytes = 0;
};

}  // namespace Engine
