// The local player over files written at test time into the runtime's
// Downloads folder: ready and looping, exact seeks, its frame maths, stop,
// refused names, and the decoder's error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;
using Zorvik::ZorvikBuiltinEngineVideoPlayer;

// Exercises the local player against real files decoded by the engine's video player, without a
// session or a scene player. SetUp puts both players on one object, links them, writes a 30 s
// movie and collects end and error callbacks in vectors. The ready callback is left to each test,
// since the player starts by itself only when one is set. Tests load a file, step the harness and
// compare the player's answers with the engine's url or the frame number in its texture.
class LocalPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            auto* go = Engine::GameObject::Create("Screen");
            engine = go->AddComponent<Engine::VideoPlayer>();
            player = go->AddComponent<ZorvikBuiltinEngineVideoPlayer>();
            player->videoPlayer = engine;
        });
        downloads = ZorvikBuiltinEngineVideoPlayer::sVideosFolder();
        Engine::VideoTestSource::Options o;
        o.frames = 900;  // 30 s at 30 frames a second
        o.keyFrameInterval = 30;
        // Write returns an error text, so an empty one means that the movie was written.
        ASSERT_EQ(Engine::VideoTestSource::Write(downloads + "movie.mkv", o), "");
        player->SetOnEnd([this](bool completed) { ends.push_back(completed); });
        player->SetOnError([this](Engine::VideoPlayer*, const std::string& m) { errors.push_back(m); });
    }
    int Shown() {
        // One frame with a time step of 0 lets a seek reach the texture without the clock moving
        // the video on.
        h.StepFrames(1, 0);
        return engine->targetTexture ? Engine::VideoTestSource::ReadFrameNumber(*engine->targetTexture).value_or(-2)
                                     : -1;
    }

    ZorvikTest::RuntimeHarness h;
    Engine::VideoPlayer* engine = nullptr;
    ZorvikBuiltinEngineVideoPlayer* player = nullptr;
    std::string downloads;
    int ready = 0;
    std::vector<bool> ends;
    std::vector<std::string> errors;
};

TEST_F(LocalPlayerTest, TheVideoFolderIsTheDevicesDownloadsFolder) {
    EXPECT_EQ(downloads, (h.dataPath() / "ExternalStorage" / "Download").string() + "/");
}

TEST_F(LocalPlayerTest, ReadyComesWithTheVideoPlayingLoopedAndEachPassEndsWithFalse) {
    player->SetOnReady([this] { ++ready; });
    player->Load("movie.mkv");
    EXPECT_EQ(engine->url, "file://" + downloads + "movie.mkv");
    ASSERT_TRUE(h.RunUntil([&] { return ready == 1; }, 5));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->IsLoading());
    EXPECT_FLOAT_EQ(player->GetMediaLength(), 30.0f);
    EXPECT_EQ(player->GetMediaType(), "local");
    // The 30 s movie ends its passes at 30 and 60 s, so 61 s gives exactly two end calls; the
    // third would come at 90.
    h.StepSeconds(61);
    EXPECT_EQ(ends, (std::vector<bool>{false, false}));
    EXPECT_TRUE(player->IsPlaying());
}

// The counterpart of the test above: with no ready callback set, loading finishes but the video
// stands still until Play is called.
TEST_F(LocalPlayerTest, WithoutAReadyCallbackAPreparedFileWaitsForPlay) {
    player->Load("movie.mkv");
    h.StepFrames(5);
    EXPECT_FALSE(player->IsLoading());
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    h.StepFrames(1);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(LocalPlayerTest, SeeksLandOnTheFrameTheirMillisecondsName) {
    player->Load("movie.mkv");
    h.StepFrames(2);
    player->Pause(false);
    struct Case {
        std::int32_t ms;
        int frame;
    };
    // 33.3 ms a frame: the frame is truncated; across key frames and back.
    for (const Case c : {Case{1000, 30}, Case{1010, 30}, Case{1034, 31}, Case{20000, 600}, Case{5500, 165},
                         Case{0, 0}, Case{29990, 899}}) {
        player->SeekTo(c.ms);
        EXPECT_EQ(Shown(), c.frame) << c.ms << " ms";
        // The position reported is that of the frame shown, not the time asked for: 1034 ms shows
        // frame 31, and 31 / 900 * 30000 is cut to 1033.
        EXPECT_EQ(player->GetSeekPosition(), std::int32_t(double(c.frame) / 900 * 30000)) << c.ms << " ms";
    }
    player->SeekTo(3000);
    // Offsets are in seconds from the current position: 3000 ms is frame 90, less 45 frames gives
    // 45, and 10 s more gives 345.
    player->SeekOffset(-1.5);
    EXPECT_EQ(Shown(), 45);
    player->SeekOffset(10);
    EXPECT_EQ(Shown(), 345);
    player->SeekToFrame(100);
    EXPECT_EQ(Shown(), 101) << "SeekToFrame steps one frame on";
}

TEST_F(LocalPlayerTest, StopCallsTheEndCallbackOnlyWhilePlaying) {
    player->Stop();
    EXPECT_TRUE(ends.empty());
    player->SetOnReady([this] { ++ready; });
    player->Load("movie.mkv");
    ASSERT_TRUE(h.RunUntil([&] { return ready == 1; }, 5));
    // Stopping a playing video reports false, as the end of a looped pass does. The second Stop
    // finds nothing playing and adds no call.
    player->Stop();
    EXPECT_EQ(ends, (std::vector<bool>{false}));
    EXPECT_FALSE(player->IsPaused());
    player->Stop();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(LocalPlayerTest, ANameThatIsNotABareFileNameOpensNothing) {
    fs::create_directories(fs::path(downloads) / "sub");
    // The copy really exists in the subfolder, so the names that point to it are refused for their
    // form and not because the file is absent.
    fs::copy_file(downloads + "movie.mkv", downloads + "sub/movie.mkv");
    player->SetOnReady([this] { ++ready; });
    for (const std::string& name : std::vector<std::string>{"../../x", "sub/movie.mkv", "sub\\movie.mkv", downloads + "movie.mkv", "..", ""}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that a url left by an earlier pass cannot hide or fake a
        // result.
        engine->url.clear();
        player->Load(name);
        h.StepFrames(3);
        EXPECT_EQ(engine->url, "");
        EXPECT_EQ(ready, 0);
    }
    // One error line for each of the six names. The missing file further down must leave this
    // count at six.
    EXPECT_EQ(h.Messages(Engine::LogType::Error).size(), 6u);
    // A name that is not there opens nothing either, without a line.
    player->Load("absent.mkv");
    h.StepFrames(3);
    EXPECT_EQ(engine->url, "");
    EXPECT_EQ(h.Messages(Engine::LogType::Error).size(), 6u);
}

TEST_F(LocalPlayerTest, ACorruptFileGivesTheDecodersMessage) {
    // The stream is a temporary that closes at the end of the statement, so all 4096 bytes are on
    // disk before Load opens the file.
    std::ofstream(downloads + "broken.mkv") << std::string(4096, 'x');
    player->SetOnReady([this] { ++ready; });
    player->Load("broken.mkv");
    ASSERT_TRUE(h.RunUntil([&] { return !errors.empty(); }, 5));
    EXPECT_EQ(errors, (std::vector<std::string>{"Invalid data found when processing input"}));
    EXPECT_EQ(ready, 0);
}

}  // namespace
