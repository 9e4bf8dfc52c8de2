// The water drop from the scene load on: first drop in the first frame, a
// fall with the default speeds (held between the two bounds), the splash
// with ring and sound, and the wait before the next drop.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/WaterTimer.h"
#include "experiences/scene/waterdrip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {

using Engine::GameObject;

TEST(waterdrip, DropsFromTheFirstFrameFallsSplashesAndWaitsBeforeTheNext) {
    SceneSound::Rig rig;
    Zorvik::waterdrip* drip = nullptr;
    Zorvik::ZorvikAudioSequenceContainer* sound = nullptr;
    GameObject* ring = nullptr;
    rig.Load([&](GameObject* audio) {
        auto* holder = GameObject::Create("DripSound", audio->transform());
        auto* clip = rig.Clip(holder, "Plink", 0.2f);
        sound = holder->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
        sound->m_audioClips = {Engine::Ref<Zorvik::ZorvikAudioClip>(clip)};
        auto* floor = GameObject::CreateInScene("Floor", audio->scene())->AddComponent<Engine::BoxCollider>();
        floor->size = {2, 2, 1};
        floor->center = {0, 0, 2};  // the floor lies 2 below the drop's start
        ring = GameObject::CreateInScene("Ring", audio->scene());
        ring->AddComponent<Zorvik::WaterTimer>();
        auto* go = GameObject::CreateInScene("Drip", audio->scene());
        go->transform()->SetPosition({0, 3, 0});
        auto* mr = go->AddComponent<Engine::MeshRenderer>();
        // The renderer's enabled flag is how the test tells a falling drop from the wait, so it
        // starts off.
        mr->enabled = false;
        drip = go->AddComponent<Zorvik::waterdrip>();
        drip->mr = mr;
        drip->floorBox = floor;
        drip->splashObj = ring;
        drip->sfxname = "DripSound";
    });
    ASSERT_TRUE(rig.h.RunUntil([&] { return drip->enabled(); }, 120));
    int frames = 0;
    // The comma expression counts a frame for each check that finds the renderer still off, then
    // yields false so that the run goes on.
    ASSERT_TRUE(rig.h.RunUntil([&] { return drip->mr->enabled || (++frames, false); }, 10));
    EXPECT_LE(frames, 1) << "the first drop starts in the first frame after the release";
    EXPECT_FALSE(ring->activeSelf());
    // The fall speed starts at -0.5 and grows downwards; the narrow range allows for the little it
    // gains in the first frame.
    EXPECT_LE(drip->gravity, -0.5f);
    EXPECT_GT(drip->gravity, -0.6f);
    const float x = drip->transform()->position().x;
    // The floor is 2 wide around x 0, so a drop within 1 of the middle lands on it.
    EXPECT_LE(std::fabs(x), 1.0f);

    rig.h.StepSeconds(0.5);
    EXPECT_LT(drip->transform()->position().y, 3.0f) << "falls with the default speeds";
    EXPECT_LT(drip->gravity, -0.5f);
    EXPECT_GE(drip->gravity, -4.0f);

    // The renderer going off marks the splash. The drop then rests at y 1: its start at 3 less the
    // 2 down to the floor.
    ASSERT_TRUE(rig.h.RunUntil([&] { return !drip->mr->enabled; }, 300));
    EXPECT_FLOAT_EQ(drip->transform()->position().y, 1.0f);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_TRUE(sound->m_isPlayingSequence);
    EXPECT_GE(drip->delay, 0.3f);
    EXPECT_LE(drip->delay, 3.0f);
    const double splashAt = Engine::Time::time();
    // The delay is read after the splash has picked it. With 0.3 to 3 the wait is 0.9 to 3.6 s, at
    // most 216 frames at 60 a second, which fits the limit of 300 below.
    const double wait = 0.6 + drip->delay;
    ASSERT_TRUE(rig.h.RunUntil([&] { return drip->mr->enabled; }, 300));
    // Three frames of tolerance, since both ends of the wait are only seen on frame boundaries.
    EXPECT_NEAR(Engine::Time::time() - splashAt, wait, 3.0 / 60);
    EXPECT_FALSE(ring->activeSelf()) << "a new drop hides the ring";
}

}  // namespace
