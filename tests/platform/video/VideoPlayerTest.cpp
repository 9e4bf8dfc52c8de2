// The engine video player over files written at test time with the same
// libraries: which numbered frame the target texture shows after playing,
// seeking, stepping and looping, the sound track in the mixer, and errors.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoComponents.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::VideoPlayer;
using Engine::VideoTestSource;

// Each test gets its own 90-frame file and a player pointed at it, with callbacks that only count
// or collect, so a test can check how often an event came as well as that it came. A failed ASSERT
// in SetUp keeps the test body from running, so no body sees a null player.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterVideoComponents();
        path = (h.dataPath() / "Numbers.mkv").string();
        VideoTestSource::Options o;
        o.frames = 90;  // 3 s at 30 frames a second
        // Write returns an error text, and an empty one means the file was written.
        ASSERT_EQ(VideoTestSource::Write(path, o), "");
        player = Engine::GameObject::Create("Screen")->AddComponent<VideoPlayer>();
        player->url = "file://" + path;
        player->prepareCompleted.push_back([this](VideoPlayer*) { ++prepared; });
        player->loopPointReached.push_back([this](VideoPlayer*) { ++loops; });
        player->seekCompleted.push_back([this](VideoPlayer*) { ++seeks; });
        player->errorReceived.push_back([this](VideoPlayer*, const std::string& m) { errors.push_back(m); });
    }

    // The number is read back from the picture itself, not from the player's own counters. -1
    // means no texture yet and -2 a texture without a readable number; neither can equal a real
    // frame, 0 to 89.
    int Shown() const {
        if (!player->targetTexture) return -1;
        return VideoTestSource::ReadFrameNumber(*player->targetTexture).value_or(-2);
    }

    ZorvikTest::RuntimeHarness h;
    std::string path;
    VideoPlayer* player = nullptr;
    int prepared = 0, loops = 0, seeks = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PrepareReadsTheFileOnTheWorkerAndShowsItsFirstFrame) {
    player->Prepare();
    // Prepare only starts the work; the result arrives with a later frame step.
    EXPECT_FALSE(player->isPrepared());
    h.StepFrames(1);
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player->frameCount(), 90u);
    EXPECT_FLOAT_EQ(player->frameRate(), 30.0f);
    EXPECT_DOUBLE_EQ(player->length(), 3.0);
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(player->isPlaying());
    h.StepFrames(10);
    EXPECT_EQ(Shown(), 0) << "prepared is not playing";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, PlayingShowsTheFrameTheClockReachedAFrameLater) {
    player->Play();
    // Play has to prepare the file first. Waiting for isPlaying keeps that time out of the 60
    // frames counted below.
    h.RunUntil([&] { return player->isPlaying(); }, 5);
    // 1 s of frames at 60 a second: the clock is at 30 video frames.
    h.StepFrames(60);
    EXPECT_EQ(player->frame(), 30);
    // frame() follows the clock, while the texture follows one step behind. A step of zero time
    // delivers the picture without moving the clock past 30.
    h.StepFrames(1, 0);
    EXPECT_EQ(Shown(), 30);
    EXPECT_EQ(player->shownFrame(), 30);
    player->Pause();
    h.StepFrames(30);
    EXPECT_EQ(Shown(), 30) << "paused holds the picture";
    EXPECT_TRUE(player->isPaused());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, SettingTheFrameShowsExactlyThatFrameForwardsAndBackwards) {
    player->Prepare();
    h.StepFrames(1);
    ASSERT_TRUE(player->isPrepared());
    // Within a key-frame interval, across several, back before the current one, the last.
    for (int target : {5, 6, 13, 47, 46, 11, 0, 89, 24}) {
        // Compared as a difference, so that each SetFrame must give exactly one seekCompleted,
        // also for neighbouring targets such as 5 and 6.
        const int before = seeks;
        player->SetFrame(target);
        h.StepFrames(1, 0);
        EXPECT_EQ(Shown(), target) << "seek to " << target;
        EXPECT_EQ(seeks, before + 1) << "seek to " << target;
    }
    // The last target above was 24, so one step forward must land on 25.
    player->StepForward();
    h.StepFrames(1, 0);
    EXPECT_EQ(Shown(), 25);
    EXPECT_EQ(player->frame(), 25);
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsAgainAtItsEndAndOneThatDoesNotStopsOnItsLastFrame) {
    player->isLooping = true;
    player->Play();
    h.RunUntil([&] { return player->isPlaying(); }, 5);
    // The file lasts 3 s, so 3.5 s passes the end once and leaves the clock near 0.5 s, about
    // frame 15.
    h.StepSeconds(3.5);
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->frame(), 20);
    // 6.5 s in all: the second end is at 6 s.
    h.StepSeconds(3.0);
    EXPECT_EQ(loops, 2);

    // The third end comes at about 9 s of the 9.5 s played. loopPointReached is counted there too,
    // although the player now stops instead of starting over.
    player->isLooping = false;
    h.StepSeconds(3.0);
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(player->isPlaying());
    // The clock has stopped; these steps let the last picture reach the texture.
    h.StepFrames(2);
    EXPECT_EQ(Shown(), 89);
}

TEST_F(VideoPlayerTest, TheSoundTrackPlaysIntoTheMixerAndFollowsPauseAndVolume) {
    // Set before Play, so the volume has to carry over to the audio source that is looked up
    // below.
    player->SetDirectAudioVolume(0, 0.25f);
    player->Play();
    h.RunUntil([&] { return player->isPlaying(); }, 5);
    // The test adds no AudioSource itself; the player's own object must have one by now.
    auto* audio = player->gameObject()->GetComponent<Engine::AudioSource>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->clip);
    EXPECT_EQ(audio->clip->frequency(), 48000);
    EXPECT_EQ(audio->clip->channels(), 2);
    EXPECT_NEAR(audio->clip->length(), 3.0, 0.05);
    EXPECT_FLOAT_EQ(audio->volume, 0.25f);
    EXPECT_TRUE(audio->isPlaying());
    // The track is the 440 Hz tone: 880 sign changes a second.
    std::vector<float> second(48000 * 2);
    ASSERT_TRUE(audio->clip->GetData(second, 24000));
    int crossings = 0;
    // Samples are interleaved stereo, so a stride of 2 compares one channel with itself. Starting
    // at 2 keeps i - 2 inside the buffer. Each cycle changes sign twice, 2 * 440 = 880, and the
    // tolerance covers the edges of the window.
    for (std::size_t i = 2; i < second.size(); i += 2)
        if ((second[i] >= 0) != (second[i - 2] >= 0)) ++crossings;
    EXPECT_NEAR(crossings, 880, 2);
    player->Pause();
    EXPECT_TRUE(audio->isPaused());
    // Frame 60 at 30 a second is 2.0 s; the sound must follow a seek even while paused.
    player->SetFrame(60);
    EXPECT_NEAR(audio->time(), 2.0, 0.01);
}

TEST_F(VideoPlayerTest, AFileTheLibrariesCannotReadGivesTheirMessageAndNoPicture) {
    const std::string broken = (h.dataPath() / "Broken.mkv").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before Play
    // opens the file.
    std::ofstream(broken) << "this is not a video file at all, just some text";
    player->url = "file://" + broken;
    player->Play();
    h.StepFrames(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Invalid data found when processing input");
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(prepared, 0);

    // Cleared so that the next count covers the refused address alone. That error is expected from
    // Prepare itself, with no frame step between.
    errors.clear();
    player->url = "https://example.invalid/movie.mp4";
    player->Prepare();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("only local files"), std::string::npos);
}

TEST_F(VideoPlayerTest, StopReleasesTheFileAndGoesBackToTheStart) {
    player->Play();
    h.RunUntil([&] { return player->isPlaying(); }, 5);
    h.StepSeconds(1);
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);
    // Stop dropped the prepared state, so this Play prepares the file again and must begin at
    // frame 0, not at the second where it was stopped.
    player->Play();
    h.RunUntil([&] { return player->isPlaying(); }, 5);
    EXPECT_EQ(Shown(), 0);
}

}  // namespace
