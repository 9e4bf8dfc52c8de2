#pragma once
// The engine's video player ("Engine.VideoPlayer" in scene data): plays a
// local file (url "file:///path" or a plain path) or a VideoClip into a
// target texture, with its sound straight into the software mixer.
//
// Decoding runs on a worker thread of the player (VideoDecoder); the
// worker counts as real work of the runtime (RealWork), so a driver of a
// simulated clock waits for its frames. The main thread, in Update, takes
// what the worker finished, then advances the play clock by the frame time
// and asks for the frame it reached: a new frame is in the target texture
// one game frame after the clock reached it.
//
// Prepare opens the file on the worker; `prepareCompleted` follows on the
// main thread with frame 0 in the texture (or `errorReceived` with the
// libraries' message). Play before the player is prepared prepares it and
// plays once it is. While playing, the clock runs with the scaled frame
// time; at the end `loopPointReached` comes and the video starts again
// when isLooping, else it stops on its last frame. Setting `frame` seeks
// (`seekCompleted` once that frame is in the texture); StepForward moves
// one frame on. Stop ends playback, goes back to 0 and releases the file
// (isPrepared false).
//
// Audio (audioOutputMode Direct): the first audio track is decoded at
// Prepare and played by a 2D AudioSource the player adds to its own object,
// which pauses, seeks and loops with the picture; SetDirectAudioVolume sets
// its volume. Main thread only, except the worker's own decoding.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/video/VideoClip.h"

namespace Engine {

class AudioSource;
class Texture2D;

enum class VideoSource { VideoClip = 0, Url = 1 };
enum class VideoAudioOutputMode { None = 0, AudioSource = 1, Direct = 2, APIOnly = 3 };

class VideoPlayer : public Behaviour {
public:
    using EventHandler = std::function<void(VideoPlayer* source)>;
    using ErrorEventHandler = std::function<void(VideoPlayer* source, const std::string& message)>;

    VideoPlayer();
    ~VideoPlayer() override;

    // --- scene data ---
    VideoSource source = VideoSource::Url;
    std::string url;
    std::shared_ptr<VideoClip> clip;
    bool playOnAwake = false;
    bool isLooping = false;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    // Made at Prepare, of the video's size, when none is set or its size differs.
    std::shared_ptr<Texture2D> targetTexture;

    // --- events (main thread) ---
    std::vector<EventHandler> prepareCompleted;
    std::vector<EventHandler> loopPointReached;
    std::vector<EventHandler> seekCompleted;
    std::vector<ErrorEventHandler> errorReceived;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    void StepForward();

    bool isPrepared() const noexcept { return m_prepared; }
    bool isPlaying() const noexcept { return m_playing && !m_paused; }
    bool isPaused() const noexcept { return m_paused; }
    // The frame the clock is at (-1 before the first is prepared).
    std::int64_t frame() const noexcept;
    void SetFrame(std::int64_t value);
    std::uint64_t frameCount() const noexcept { return std::uint64_t(m_frameCount); }
    float frameRate() const noexcept { return float(m_frameRate); }
    double time() const noexcept { return m_time_s; }
    double length() const noexcept { return m_frameRate > 0 ? double(m_frameCount) / m_frameRate : 0; }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    // The frame whose picture is in the target texture (-1: none).
    std::int64_t shownFrame() const noexcept { return m_shownFrame; }

    std::uint16_t audioTrackCount() const noexcept { return m_hasAudio ? 1 : 0; }
    bool canSetDirectAudioVolume() const noexcept { return true; }
    void SetDirectAudioVolume(std::uint16_t track, float volume);
    float GetDirectAudioVolume(std::uint16_t track) const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    class Worker;
    std::string ResolvedPath() const;
    void TakeResults();
    void RequestFrame(std::int64_t n, bool seek);
    void StartAudio();
    void Fire(const std::vector<EventHandler>& handlers);
    void FireError(const std::string& message);
    void Release();

    std::shared_ptr<Worker> m_worker;
    std::string m_preparedPath;
    bool m_preparing = false;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_playWhenPrepared = false;
    bool m_hasAudio = false;
    double m_time_s = 0;
    double m_frameRate = 0;
    std::int64_t m_frameCount = 0;
    int m_width = 0;
    int m_height = 0;
    std::int64_t m_requestedFrame = -1;
    std::int64_t m_shownFrame = -1;
    float m_directVolume = 1;
    Ref<AudioSource> m_audio;
};

}  // namespace Engine
