// The video player's analytics at the backend stand-in: a screening's
// launch, play, heartbeats and 20-second segment summaries, seeks, and a
// streaming player's buffering.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/BackendTestApp.h"
#include "media/SceneVideoPlayer.h"
#include "media/VideoPlayerAnalytics.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "media/ZorvikVideoPlayerComponent.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInReports.h"
#include "support/HttpPump.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SceneVideoPlayer;
using ZorvikTest::PumpUntil;

// A streaming player as the scene video player drives one, whose buffering
// and bit rate the test sets: it plays from the frame after its load, and
// its position moves while it plays and neither pauses nor buffers.
class ScriptedStream : public Zorvik::ZorvikVideoPlayerComponent {
public:
    bool buffering = false;
    // In bits per second. The events report it divided by 1024, so this value appears there as
    // 1000 and the 2048 * 1000 of the buffering test as 2000.
    double bitRate = 1024 * 1000;
    double position_s = 0;

    void SetOnReady(VideoReady callback) override { m_ready = std::move(callback); }
    // The end and error callbacks are dropped, because this stream neither runs out nor fails by
    // itself.
    void SetOnEnd(VideoEnd) override {}
    void SetOnError(VideoError) override {}
    // Ignores the address and only marks the ready call as due; Update makes it on a later run, so
    // the caller has returned from Load by then.
    void Load(const std::string&) override {
        m_loaded = true;
        m_readyDue = true;
    }
    std::int32_t GetSeekPosition() override { return static_cast<std::int32_t>(position_s * 1000); }
    void SeekTo(std::int32_t ms) override { position_s = ms / 1000.0; }
    void SeekOffset(double seconds) override { position_s += seconds; }
    void SeekToFrame(std::int64_t) override {}
    // Also lifts a pause, so the same call starts and resumes the stream.
    void Play() override {
        m_playing = true;
        m_paused = false;
    }
    void PlayUrl(const std::string& url) override { Load(url); }
    // Leaves m_playing set, so a paused stream still answers true to IsPlaying and IsPaused is
    // what tells the two apart.
    void Pause(bool) override { m_paused = true; }
    void Stop() override { m_playing = false; }
    void UnLoad() override { m_loaded = m_playing = false; }
    void SetVolume(float) override {}
    void Activate(bool) override {}
    bool IsPlaying() override { return m_loaded && m_playing; }
    bool IsBuffering() override { return buffering; }
    bool IsPaused() override { return m_paused; }
    // Loading lasts from Load until Play. The tests wait for it to be over before they start
    // counting.
    bool IsLoading() override { return m_loaded && !m_playing; }
    // The analytics pass this on as the EventType of their events; the buffering test expects it
    // there.
    std::string GetMediaType() override { return "Vimeo"; }
    double GetBitRate() override { return bitRate; }
    float GetMediaLength() override { return 600; }

    void Update() override {
        if (m_readyDue) {
            // Cleared before the callback runs, so a Load made from inside the callback would be
            // announced in its turn. The return then keeps the position still for this frame.
            m_readyDue = false;
            if (m_ready) m_ready();
            return;
        }
        // Moves by the frame's own duration, so the position follows the frame clock. While the
        // stream buffers it stands still, though IsPlaying stays true.
        if (IsPlaying() && !m_paused && !buffering) position_s += Engine::Time::deltaTime();
    }

private:
    VideoReady m_ready;
    bool m_loaded = false, m_playing = false, m_paused = false, m_readyDue = false;
};

// One received event, with its body parsed from JSON. Parsing is set not to throw, so a body that
// is no valid JSON becomes a discarded value.
struct Event {
    std::string name;
    nlohmann::json body;
};

class VideoPlayerAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        Engine::GameObject::Create("SystemMenu")->AddComponent<Zorvik::SystemMenu>();
        // The server connection must be ready before a movie is launched, since the launch is
        // itself one of the events the tests look for.
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
    }
    // The screen with the local player or the scripted stream, the scene
    // video player and its analytics beside it.
    void Place(bool stream) {
        h.Build([&] {
            auto* viewer = Engine::GameObject::Create("Viewer");
            auto* screen = Engine::GameObject::Create("Screen", viewer->transform());
            if (stream) {
                // The parameter has the same name as the member, hence the explicit this.
                this->stream = screen->AddComponent<ScriptedStream>();
                player = this->stream;
            } else {
                auto* engine = screen->AddComponent<Engine::VideoPlayer>();
                auto* local = screen->AddComponent<Zorvik::ZorvikBuiltinEngineVideoPlayer>();
                // The local player works through the engine's video component, which has to be
                // handed to it.
                local->videoPlayer = engine;
                player = local;
            }
            svp = viewer->AddComponent<SceneVideoPlayer>();
            // The scene player gets its player before the analytics are added beside it, all
            // within one build step.
            svp->videoPlayerInterface = player;
            analytics = viewer->AddComponent<Zorvik::VideoPlayerAnalytics>();
        });
    }
    void WriteMovie(double seconds) {
        Engine::VideoTestSource::Options o;
        o.width = 16;
        o.height = 16;
        // The frame rate is left at the option's default, and the number of frames follows from
        // it, so the movie lasts the given seconds.
        o.frames = static_cast<int>(seconds * o.frameRate);
        o.toneHz = 0;
        // Called before the folder is read below, so that the file is written where the local
        // player looks for a name like m.mkv.
        Zorvik::ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
        ASSERT_EQ(Engine::VideoTestSource::Write(Zorvik::ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + "m.mkv", o),
                  "");
    }
    // The media events the stand-in received, once every one sent has arrived.
    std::vector<Event> Media() {
        std::vector<Event> out;
        // The frames wait for the posts in flight.
        h.StepFrames(2);
        for (const auto& e : backend.Area<ZorvikTest::StandInReports>().Analytics())
            if (e.event.rfind("Media", 0) == 0)
                out.push_back({e.event, nlohmann::json::parse(e.body, nullptr, false)});
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Event>& events) {
        std::vector<std::string> names;
        for (const Event& e : events) names.push_back(e.name);
        return names;
    }
    // Keeps the order of the events, so indexes into the result follow their arrival.
    static std::vector<Event> Only(const std::vector<Event>& events, const std::string& name) {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }

    // Members are destroyed in reverse order of declaration, so this one goes after the backend
    // and its objects.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendStandIn backend;
    ZorvikLoopback::BackendObjects objects;
    Zorvik::ZorvikVideoPlayerComponent* player = nullptr;
    ScriptedStream* stream = nullptr;
    SceneVideoPlayer* svp = nullptr;
    Zorvik::VideoPlayerAnalytics* analytics = nullptr;
};

TEST_F(VideoPlayerAnalyticsTest, ASixtyFiveSecondScreeningSendsLaunchPlayHeartbeatsAndThreeSegmentSummaries) {
    WriteMovie(90);
    Place(false);
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 30));
    h.StepSeconds(5);
    // A pause of 2 s in the middle shows that resuming neither sends a second MediaPlay nor adds a
    // segment.
    svp->Pause();
    h.StepSeconds(2);
    svp->Play();
    // Segments are 20 s long, so a position of 61 s has crossed the borders at 20, 40 and 60 s:
    // three summaries.
    ASSERT_TRUE(h.RunUntil([&] { return svp->Position() >= 61; }, 60 * 70));
    const std::vector<Event> events = Media();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "MediaLaunch");
    for (const Event& e : events) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.body.value("EventType", ""), "local");
        EXPECT_EQ(e.body.value("FileInstance", ""), std::to_string(svp->movieScreeningGuid));
        // The file id is the movie the player last loaded: at the first launch, none yet.
        EXPECT_EQ(e.body.value("FileId", ""), e.name == "MediaLaunch" ? "" : "m.mkv");
    }
    EXPECT_EQ(Only(events, "MediaPlay").size(), 1u);
    // One at the first counted frame, then one each time more than 10 s passed.
    const auto heartbeats = Only(events, "MediaPlaying").size() + Only(events, "MediaPaused").size();
    // 61 s of playing and 2 s of pause make about 63 s: one heartbeat at the start and one for
    // each of the six periods of just over 10 s, so about seven. The bounds leave one to either
    // side. Heartbeats sent while paused carry another name and are added in.
    EXPECT_GE(heartbeats, 6u);
    EXPECT_LE(heartbeats, 8u);
    const auto segments = Only(events, "MediaSegment");
    ASSERT_EQ(segments.size(), 3u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        // The summary goes out when the next segment is entered: the first one, sent at 20 s,
        // carries the number 1 and not 0.
        EXPECT_EQ(segments[i].body.value("Segment", -1), int(i) + 1) << "labelled with the new segment";
        EXPECT_EQ(segments[i].body.value("BufferEvents", -1), 0);
        EXPECT_EQ(segments[i].body.value("BitrateChanges", -1), 0);
    }
    // The local player reports no loading while it plays: no time to start.
    EXPECT_EQ(segments[1].body.value("TimeToStart", -1.0), 0.0);
}

TEST_F(VideoPlayerAnalyticsTest, ASeekSendsStartAndCompletionAndOnlyASegmentOfMoreThanAHundredFramesIsSummed) {
    WriteMovie(90);
    Place(false);
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 30));
    // Below the hundred frames a segment needs to be summed, so the seek that follows must produce
    // no summary.
    h.StepFrames(50);
    // Into segment 1 after 50 played frames: no summary.
    svp->SeekOffset(25);
    // The seek leads past 25 s, which with 20 s segments is segment 1. A few frames let the
    // analytics notice the jump.
    h.StepFrames(3);
    EXPECT_TRUE(Only(Media(), "MediaSegment").empty());
    EXPECT_LT(analytics->segmentFrames, 10) << "the counters start again";
    // Together with the frames just stepped this makes more than a hundred in the segment, so
    // leaving it now does produce a summary.
    h.StepFrames(150);
    svp->SeekOffset(20);
    h.StepFrames(3);
    const std::vector<Event> events = Media();
    const auto segments = Only(events, "MediaSegment");
    ASSERT_EQ(segments.size(), 1u);
    // From beyond 25 s, 20 s more lead past 45 s, which lies in segment 2, between 40 and 60 s.
    EXPECT_EQ(segments[0].body.value("Segment", -1), 2);
    std::vector<std::string> seeks;
    for (const std::string& n : Names(events))
        if (n.rfind("MediaSeek", 0) == 0) seeks.push_back(n);
    EXPECT_EQ(seeks, (std::vector<std::string>{"MediaSeekStart", "MediaSeekComplete", "MediaSeekStart",
                                               "MediaSeekComplete"}));
}

TEST_F(VideoPlayerAnalyticsTest, BufferingSendsStartAndEndWithAHeartbeatAtOnceAndCountsInTheSegment) {
    Place(true);
    svp->PlayMovie("stream", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie() && !svp->IsLoading(); }, 30));
    h.StepSeconds(2);
    // Doubled after 2 s of playing: this is the one bit rate change the test expects to be
    // counted.
    stream->bitRate = 2048 * 1000;
    h.StepSeconds(1);
    // Remembers how many events came before the buffering, so that the launch, play and first
    // heartbeat are left out of the comparison below.
    const std::size_t before = Media().size();
    stream->buffering = true;
    h.StepSeconds(1.5);
    stream->buffering = false;
    // A single frame is enough for the analytics to see that the buffering is over, which is what
    // the check on the heartbeat relies on.
    h.StepFrames(1);
    std::vector<Event> events = Media();
    std::vector<std::string> after;
    for (std::size_t i = before; i < events.size(); ++i) after.push_back(events[i].name);
    // The end and the heartbeat are sent in one frame: either may arrive first.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], "MediaBufferStart");
    // Sorting starts at the second name, so the buffer start must still have come first.
    std::sort(after.begin() + 1, after.end());
    EXPECT_EQ(after, (std::vector<std::string>{"MediaBufferStart", "MediaBufferComplete", "MediaPlaying"}))
        << "the heartbeat comes in the frame the buffering ends";
    EXPECT_EQ(analytics->bufferEvents, 1);
    EXPECT_NEAR(analytics->bufferTimeSecs, 1.5, 0.05);
    EXPECT_EQ(analytics->bitrateChanges, 1);

    // Just past the border at 20 s, so exactly one summary is due. The position stood still for
    // the 1.5 s of buffering, so this takes longer than 20.5 s of frames.
    ASSERT_TRUE(h.RunUntil([&] { return svp->Position() >= 20.5; }, 60 * 30));
    const auto segments = Only(Media(), "MediaSegment");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].body.value("EventType", ""), "Vimeo");
    EXPECT_EQ(segments[0].body.value("BufferEvents", -1), 1);
    EXPECT_NEAR(segments[0].body.value("TotalBufferDuration", 0.0), 1.5, 0.05);
    EXPECT_EQ(segments[0].body.value("BitrateChanges", -1), 1);
    // Three seconds at 1000 kbit/s, about seventeen at 2000 (the events' unit is kbit/s).
    const int average = segments[0].body.value("AverageBitrate", 0);
    // 3 s at 1000 and 17 s at 2000 give 37000 / 20 = 1850. The bounds are wide enough for the
    // buffering to shift the weights a little, and still exclude 1500, the plain mean of the two
    // rates.
    EXPECT_GT(average, 1700);
    EXPECT_LT(average, 1950);
}

TEST_F(VideoPlayerAnalyticsTest, APauseEventIsNotReportedAndPausedTimeIsDwellWithoutPlay) {
    Place(true);
    svp->PlayMovie("stream", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie() && !svp->IsLoading(); }, 30));
    h.StepFrames(2);
    const std::size_t before = Media().size();
    // The handler is called directly, so what is tested is its answer to the pause event alone,
    // apart from the real pause made below.
    analytics->OnPlayerEvent(SceneVideoPlayer::EventType::Pause);
    h.ExpectLogged("Unrecognised event: Pause");
    EXPECT_EQ(Media().size(), before) << "a pause is not an event of its own";
    svp->Pause();
    // Heartbeats come when more than 10 s have passed, so 11 s of pause bring one and not a
    // second.
    h.StepSeconds(11);
    const auto paused = Only(Media(), "MediaPaused");
    ASSERT_EQ(paused.size(), 1u);
    // Only the few frames before the pause count as play time; the paused ones as dwell time.
    const float play = paused[0].body.value("PlayTimeInSeconds", -1.0f);
    EXPECT_GE(play, 0.0f);
    EXPECT_LT(play, 0.2f);
    // The difference between dwell and play time is the time spent paused: about 10 s by the time
    // the heartbeat is sent.
    EXPECT_GT(paused[0].body.value("DwellTimeInSeconds", 0.0f) - play, 9.5f);
}

}  // namespace
