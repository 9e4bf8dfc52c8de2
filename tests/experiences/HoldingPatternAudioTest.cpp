// The theatre's holding pattern around its show: murmur and music loop while
// the show's audio timeline is idle, nothing plays without an audio
// timeline, and the fade-out trigger ends it with applause.

#include <gtest/gtest.h>

#include <string>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/FadeOutHoldingAudioTrigger.h"
#include "experiences/timeline/TimelineSync.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/engine/GameObject.h"

namespace {

using Engine::GameObject;

// Builds a small theatre, with a show, four clips and the holding pattern, and checks when the
// pattern sounds. The show's timeline name is the one thing the tests vary: with "AudioShow" the
// pattern finds an audio timeline and loops, with "LightsShow" it stays silent. Activating the
// trigger object then fades the loop and starts the applause.
struct Theatre {
    SceneSound::Rig rig;
    Zorvik::CESHoldingPatternAudio* holding = nullptr;
    Zorvik::ZorvikAudioClip *left = nullptr, *right = nullptr, *music = nullptr, *applause = nullptr;
    GameObject* trigger = nullptr;

    explicit Theatre(const std::string& timelineName) {
        rig.Load([&](GameObject* audio) {
            auto* show = GameObject::CreateInScene("Show", audio->scene());
            auto* sync = show->AddComponent<Zorvik::TimelineSync>();
            // The tests never start the show, so its timeline stays idle throughout.
            sync->mode = Zorvik::TimelineSync::Mode::ManualHostTrigger;
            sync->timelineNames = {timelineName};
            GameObject::Create(timelineName, show->transform())->AddComponent<Engine::PlayableDirector>();
            left = rig.Clip(audio, "WallaLeft", 0.5f);
            right = rig.Clip(audio, "WallaRight", 0.5f);
            music = rig.Clip(audio, "Music", 0.5f);
            applause = rig.Clip(audio, "Applause", 1.0f);
            auto* pattern = GameObject::Create("Holding", audio->transform());
            holding = pattern->AddComponent<Zorvik::CESHoldingPatternAudio>();
            holding->m_theatreWallaLeft = left;
            holding->m_theatreWallaRight = right;
            holding->m_holdingPatternMusic = music;
            holding->m_AudienceApplause = applause;
            trigger = GameObject::Create("EndOfShow", pattern->transform());
            // Switched off before the component is added, so the fade-out cannot fire during
            // set-up; the test fires it by activating the object.
            trigger->SetActive(false);
            trigger->AddComponent<Zorvik::FadeOutHoldingAudioTrigger>();
        });
    }
};

TEST(CESHoldingPatternAudio, LoopsWhileTheAudioTimelineIsIdleAndEndsWithApplause) {
    Theatre t("AudioShow");
    ASSERT_TRUE(t.rig.h.RunUntil([&] { return t.holding->HasAudioTimeline(); }, 120));
    // One entry for each of the pattern's four clips, the applause included.
    EXPECT_EQ(t.rig.mixer->m_clipsToIgnoreList.size(), 4u);
    // the clips last 0.5 s: still sounding long after shows the loop
    for (double step : {0.3, 1.0, 1.0}) {
        t.rig.h.StepSeconds(step);
        // One sounding clip is enough, so the check does not depend on where each loop stands.
        EXPECT_TRUE(t.left->IsPlaying() || t.right->IsPlaying() || t.music->IsPlaying());
    }
    EXPECT_FALSE(t.applause->IsPlaying());
    t.trigger->SetActive(true);
    t.rig.h.StepFrames(2);
    EXPECT_TRUE(t.applause->IsPlaying());
    // Either state passes, because the check does not fix how long the fade lasts.
    EXPECT_TRUE(t.left->IsFadingOut() || !t.left->IsPlaying());
}

TEST(CESHoldingPatternAudio, WithoutAnAudioTimelineNothingPlays) {
    Theatre t("LightsShow");
    // 2 s is four times the length of a loop clip, ample time for one to start.
    t.rig.h.StepSeconds(2);
    EXPECT_FALSE(t.holding->HasAudioTimeline());
    EXPECT_FALSE(t.left->IsPlaying());
    EXPECT_FALSE(t.music->IsPlaying());
}

}  // namespace
