/*
 * Turns the events and the per-frame state of a scene video player into media analytics calls.
 * Events arrive through a listener added in Awake and are sent as they come, while Update samples
 * the player, sums times and bit rates, and sends the heartbeat and the segment summary when they
 * fall due. The two paths meet in one flag: a seek event sets it, and the first later Update that
 * finds the movie neither loading nor buffering reports the seek as complete and clears it.
 */
#include "media/VideoPlayerAnalytics.h"

#include <chrono>
#include <cmath>
#include <string>

#include "backend/Analytics.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VideoPlayerAnalytics, "Zorvik.VideoPlayerAnalytics",
                          Engine::Field("player", &Zorvik::VideoPlayerAnalytics::player));

namespace Zorvik {

namespace {
using MediaEventType = Analytics::MediaEventType;

// Used for log text. The switch has no default, so a compiler that checks enum switches can point
// at an enumerator added later.
const char* EventName(SceneVideoPlayer::EventType e) {
    switch (e) {
        case SceneVideoPlayer::EventType::Launch: return "Launch";
        case SceneVideoPlayer::EventType::Play: return "Play";
        case SceneVideoPlayer::EventType::Pause: return "Pause";
        case SceneVideoPlayer::EventType::Seek: return "Seek";
        case SceneVideoPlayer::EventType::Stop: return "Stop";
        case SceneVideoPlayer::EventType::Completed: return "Completed";
    }
    return "Unknown";
}
}  // namespace

void VideoPlayerAnalytics::Awake() {
    if (!player) player = Engine::Ref<SceneVideoPlayer>(gameObject()->GetComponent<SceneVideoPlayer>());
    // The second test keeps a repeated Awake from adding a second listener. The player is
    // remembered apart from the public field, so that OnDestroy removes the listener from the
    // right one even if the field has changed since.
    if (player && !m_listeningTo) {
        m_listeningTo = player;
        player->AddEventListener(this, [this](SceneVideoPlayer::EventType e) { OnPlayerEvent(e); });
    }
}

void VideoPlayerAnalytics::OnDestroy() {
    // The listener captures this component's bare pointer, so it has to go before the component
    // does.
    if (m_listeningTo) m_listeningTo->RemoveEventListener(this);
    m_listeningTo = {};
}

void VideoPlayerAnalytics::SendAnalytics(int type) {
    if (!player) return;
    Analytics::MediaEvent(static_cast<MediaEventType>(type), player->MediaType(), player->MovieName().value_or(""),
                          player->movieScreeningGuid, player->Position());
}

void VideoPlayerAnalytics::OnPlayerEvent(SceneVideoPlayer::EventType event) {
    if (!player) return;
    const std::string file = player->MovieName().value_or("");
    switch (event) {
        case SceneVideoPlayer::EventType::Launch:
            // Launch and completion carry no position; the events sent through SendAnalytics add
            // the current one.
            Analytics::MediaEvent(MediaEventType::MediaLaunch, player->MediaType(), file, player->movieScreeningGuid);
            break;
        case SceneVideoPlayer::EventType::Play: SendAnalytics(int(MediaEventType::MediaPlay)); break;
        case SceneVideoPlayer::EventType::Seek:
            SendAnalytics(int(MediaEventType::MediaSeekStart));
            seeking = true;
            break;
        case SceneVideoPlayer::EventType::Stop: SendAnalytics(int(MediaEventType::MediaClose)); break;
        case SceneVideoPlayer::EventType::Completed:
            Analytics::MediaEvent(MediaEventType::MediaComplete, player->MediaType(), file, player->movieScreeningGuid);
            break;
        // Pause is the one named event without a case above, so it ends here as a log line. The
        // heartbeat carries the paused state instead.
        default: Engine::Debug::LogWarning(std::string("Unrecognised event: ") + EventName(event)); break;
    }
}

// Clears what is summed per segment. The play and dwell times stay, because they run from
// heartbeat to heartbeat.
void VideoPlayerAnalytics::ResetSegment() {
    loadTimeSecs = 0;
    lastBitRate = 0;
    bufferEvents = 0;
    bufferTimeSecs = 0;
    bitrateChanges = 0;
    totalBitrate = 0;
    segmentFrames = 0;
}

void VideoPlayerAnalytics::Update() {
    if (!player || !player->IsPlayingMovie()) return;
    const auto dt = static_cast<float>(Engine::Time::deltaTime());
    if (player->IsLoading()) {
        // Loading time counts for the segment only: the return skips dwell time, heartbeat and
        // segment check.
        loadTimeSecs += dt;
        return;
    }
    if (player->IsBuffering()) {
        if (!wasBuffering) {
            SendAnalytics(int(MediaEventType::MediaBufferStart));
            ++bufferEvents;
        }
        wasBuffering = true;
        bufferTimeSecs += dt;
    } else {
        if (wasBuffering) {
            SendAnalytics(int(MediaEventType::MediaBufferComplete));
            // Makes the heartbeat further down due in this same Update, so one follows directly on
            // the end of buffering.
            lastAnalyticsHeartbeat = std::chrono::system_clock::time_point::min();
        }
        wasBuffering = false;
        if (seeking) {
            SendAnalytics(int(MediaEventType::MediaSeekComplete));
            seeking = false;
        }
        if (!player->IsPaused()) {
            playTimeSecs += dt;
            segmentFrames += 1;
            const double b = player->BitRate();
            // Zero means no sample yet in this segment, so the first reading is not counted as a
            // change. Readings of 500, 500 and 800 give one change and a total of 1800, which is
            // an average of 600 over three frames.
            if (lastBitRate == 0) {
                lastBitRate = b;
            } else if (b != lastBitRate) {
                ++bitrateChanges;
                lastBitRate = b;
            }
            totalBitrate += b;
        }
    }
    dwellTimeSecs += dt;
    const auto now = Engine::Time::UtcNow();
    // From the earliest time the difference would overflow: that one is always due.
    const bool due = lastAnalyticsHeartbeat == std::chrono::system_clock::time_point::min() ||
                     std::chrono::duration<double>(now - lastAnalyticsHeartbeat).count() > kHeartbeatInterval_s;
    if (due) {
        Analytics::MediaHeartbeat(player->IsPaused(), player->MediaType(), player->MovieName().value_or(""),
                                  player->movieScreeningGuid, player->Position(), playTimeSecs, dwellTimeSecs);
        playTimeSecs = 0;
        dwellTimeSecs = 0;
        lastAnalyticsHeartbeat = now;
    }
    // Whole seconds divided by 20: position 39.9 is in segment 1, position 40 in segment 2. A seek
    // in either direction can change the segment too.
    const int segment = static_cast<int>(player->Position()) / kSegmentLength_s;
    if (segment != lastAnalyticsSegment) {
        // The minimum also keeps the division by segmentFrames below away from zero.
        if (segmentFrames > kMinSegmentFrames)
            Analytics::MediaSegment(segment, player->MediaType(), player->MovieName().value_or(""),
                                    player->movieScreeningGuid, player->Position(), bufferEvents, bufferTimeSecs,
                                    bitrateChanges, static_cast<std::int64_t>(totalBitrate / segmentFrames),
                                    loadTimeSecs);
        lastAnalyticsSegment = segment;
        ResetSegment();
    }
}

}  // namespace Zorvik
