#pragma once
// Beside a scene video player: turns its events and its per-frame state into
// the backend's media analytics. One event per launch, play, seek, stop and
// completion; buffering start and end; a heartbeat whenever more than 10 s
// have passed since the last while a movie plays; and a quality summary for
// each 20-second segment of the movie that had more than 100 played frames.

#include <chrono>
#include <cstdint>

#include "foundation/BaseComponent.h"
#include "media/SceneVideoPlayer.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class VideoPlayerAnalytics : public BaseComponent {
public:
    static constexpr double kHeartbeatInterval_s = 10;
    static constexpr int kSegmentLength_s = 20;
    static constexpr double kMinSegmentFrames = 100;

    // Scene data, else the player on the same object.
    Engine::Ref<SceneVideoPlayer> player;

    bool seeking = false;
    bool wasBuffering = false;
    // The earliest time: the next counted frame sends a heartbeat.
    std::chrono::system_clock::time_point lastAnalyticsHeartbeat = std::chrono::system_clock::time_point::min();
    float loadTimeSecs = 0;
    float playTimeSecs = 0;
    float dwellTimeSecs = 0;
    int lastAnalyticsSegment = 0;
    double lastBitRate = 0;
    int bufferEvents = 0;
    float bufferTimeSecs = 0;
    int bitrateChanges = 0;
    double totalBitrate = 0;
    double segmentFrames = 0;

    void OnPlayerEvent(SceneVideoPlayer::EventType event);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SendAnalytics(int type);
    void ResetSegment();
    // The player's listener is added once, to the player it was added to.
    Engine::Ref<SceneVideoPlayer> m_listeningTo;
};

}  // namespace Zorvik
