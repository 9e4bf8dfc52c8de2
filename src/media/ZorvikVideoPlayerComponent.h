#pragma once
// The player a scene video player drives: whatever decodes a video onto a
// screen of an experience. Positions are whole milliseconds, relative seeks
// seconds (negative goes back), frame numbers 64-bit, the media length
// seconds (0: unknown), the volume 0..1, the bit rate bits per second (0:
// unknown).
//
// Calling order: Activate(true), SetOnReady, Load (or PlayUrl); on ready
// SetOnEnd and Play; then seeks, Pause, Play, SetVolume and queries; finally
// Stop and UnLoad, or Activate(false). A new Load may come at any time and
// replaces the current video. Each player keeps at most one callback of
// each kind; setting one replaces the last, and one never set is not called.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/BaseComponent.h"

namespace Engine {
class VideoPlayer;
}

namespace Zorvik {

class ZorvikVideoPlayerComponent : public BaseComponent {
public:
    // The loaded video can be played now.
    using VideoReady = std::function<void()>;
    // Playback ended: Completed when the video reached its end by itself.
    using VideoEnd = std::function<void(bool Completed)>;
    // The decoder reported an error.
    using VideoError = std::function<void(Engine::VideoPlayer* source, const std::string& message)>;

    virtual void SetOnReady(VideoReady callback) = 0;
    virtual void SetOnEnd(VideoEnd callback) = 0;
    virtual void SetOnError(VideoError callback) = 0;
    virtual void Load(const std::string& nameOrUrl) = 0;
    virtual std::int32_t GetSeekPosition() = 0;
    virtual void SeekTo(std::int32_t ms) = 0;
    virtual void SeekOffset(double seconds) = 0;
    virtual void SeekToFrame(std::int64_t frame) = 0;
    virtual void Play() = 0;
    virtual void PlayUrl(const std::string& url) = 0;
    // fromUI: the user asked for the pause (the pause button), not the sync.
    virtual void Pause(bool fromUI) = 0;
    virtual void Stop() = 0;
    virtual void UnLoad() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void Activate(bool active) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsBuffering() = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsLoading() = 0;
    virtual std::string GetMediaType() = 0;
    virtual double GetBitRate() = 0;
    virtual float GetMediaLength() = 0;
};

}  // namespace Zorvik
