// The featured movie's auto-play on a client outside a session (its own
// host): the player's end events are logged, the others are not.

#include <gtest/gtest.h>

#include "media/PlayFeaturedMovie.h"
#include "media/SceneVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SceneVideoPlayer;
using EventType = SceneVideoPlayer::EventType;

// The handler is called directly with each event type, so the test needs neither a movie nor a
// player: the logging depends on the event argument alone.
TEST(PlayFeaturedMovie, OnlyTheEndOfPlaybackIsLogged) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Zorvik::PlayFeaturedMovie* auto_ = nullptr;
    h.Build([&] { auto_ = Engine::GameObject::Create("Viewer")->AddComponent<Zorvik::PlayFeaturedMovie>(); });
    const std::string ended = "PlayFeaturedMovie - OnPlayerEvent - movie playback has ended ";
    const struct {
        EventType type;
        bool logged;
    } cases[] = {{EventType::Launch, false}, {EventType::Play, false},     {EventType::Pause, false},
                 {EventType::Seek, false},   {EventType::Stop, true},      {EventType::Completed, true}};
    for (const auto& c : cases) {
        // Each count must stand for one event. Without this, the line logged for Stop would still
        // be there for Completed, which would count 2 instead of 1.
        h.ClearLog();
        auto_->OnPlayerEvent(c.type);
        EXPECT_EQ(h.LogCount(ended), c.logged ? 1 : 0) << static_cast<int>(c.type);
    }
}

TEST(PlayFeaturedMovie, WithoutAPlayerNothingStarts) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    h.Build([&] { Engine::GameObject::Create("Viewer")->AddComponent<Zorvik::PlayFeaturedMovie>(); });
    // Three seconds of frames give a start that is made late, and not in the first frame, time to
    // show up in the log.
    h.StepSeconds(3);
    h.ExpectNotLogged("SceneVideoPlayer.PlayMovie : ");
    h.ExpectNoErrors();
}

}  // namespace
