/*
 * Runs buses in a small scene and checks that what is written to a BusConfig takes effect as
 * frames are stepped. A config is shared by pointer between the test, the bus and, once handed
 * over, the sequence, so the tests change the config and look for the result on the sequence, its
 * sources or another bus's config. The results need at least one StepFrames after the change. The
 * BusMuted test is the exception: it calls the config directly and builds no scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ToolkitRig.h"
#include "audio/AudioBus.h"
#include "audio/LinearAudioSequence.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace Zorvik::ZorvikAudioTools;
using SceneSound::ToolkitScene;

// A sequence on a bus, made with the scene; `second` gets a bus of its own
// with no sequence when asked for.
struct BusScene {
    // The configs and bus pointers are declared ahead of `scene` because its setup callback reads
    // and writes them through `this`. Were `scene` first, the callback could run before they are
    // initialised, and the nullptr initialisers would then wipe what it stored.
    std::shared_ptr<BusConfig> config = BusConfig::Create("A");
    std::shared_ptr<BusConfig> otherConfig = BusConfig::Create("B");
    AudioBus* bus = nullptr;
    AudioBus* other = nullptr;
    ToolkitScene<LinearAudioSequence> scene;

    explicit BusScene(bool playOnAwake = true)
        : scene(2, 6.0f,
                [playOnAwake](LinearAudioSequence* s) {
                    s->PlayOnAwake = playOnAwake;
                    s->ClipDuration = 4;
                },
                [this](Engine::GameObject* audio) {
                    // The buses get a configuration but no BussedSequence, since soloing is
                    // checked on the configs and on muteChanged alone.
                    bus = Engine::GameObject::Create("BusA", audio->transform())->AddComponent<AudioBus>();
                    bus->BusConfiguration = config;
                    other = Engine::GameObject::Create("BusB", audio->transform())->AddComponent<AudioBus>();
                    other->BusConfiguration = otherConfig;
                }) {}
};

TEST(AudioBus, StartsItsPlayOnAwakeSequenceOnlyAndHandsOverTheConfiguration) {
    for (bool playOnAwake : {true, false}) {
        std::shared_ptr<BusConfig> config = BusConfig::Create();
        config->BusVolume = 0.7f;
        LinearAudioSequence* seq = nullptr;
        ToolkitScene<LinearAudioSequence> scene(
            2, 6.0f,
            [&seq, playOnAwake](LinearAudioSequence* s) {
                s->PlayOnAwake = playOnAwake;
                // Kept for the next callback, which links it to the bus; this relies on the
                // sequence callback running first.
                seq = s;
            },
            [&](Engine::GameObject* audio) {
                auto* bus = Engine::GameObject::Create("Bus", audio->transform())->AddComponent<AudioBus>();
                bus->BusConfiguration = config;
                bus->BussedSequence = seq;
            });
        scene.r.h.StepFrames(3);
        EXPECT_EQ(scene.seq->BusConfiguration, config);
        // The bus records the starting level from BusVolume, 0.7 here.
        EXPECT_FLOAT_EQ(config->initialBusVolume, 0.7f);
        EXPECT_EQ(scene.seq->IsPlaying(), playOnAwake) << playOnAwake;
    }
}

TEST(AudioBus, SoloIsEdgeTriggered) {
    BusScene s;
    s.config->Solo = true;
    s.scene.r.h.StepFrames(1);
    // Soloing A soft-mutes the other bus and leaves A's own config alone. muteChanged stays true
    // until the solo is released.
    EXPECT_TRUE(s.otherConfig->SoftMuted);
    EXPECT_FALSE(s.config->SoftMuted);
    EXPECT_TRUE(s.bus->muteChanged);
    // Cleared by hand while A stays solo: not applied again.
    s.otherConfig->SoftMuted = false;
    s.scene.r.h.StepFrames(2);
    EXPECT_FALSE(s.otherConfig->SoftMuted);
    // Set by hand again, so that the false expected below can come only from the release of the
    // solo.
    s.otherConfig->SoftMuted = true;
    s.config->Solo = false;
    s.scene.r.h.StepFrames(1);
    EXPECT_FALSE(s.otherConfig->SoftMuted);
    EXPECT_FALSE(s.bus->muteChanged);
}

TEST(AudioBus, BusMutedReadsTrueWhileSoftMuted) {
    auto config = BusConfig::Create();
    config->SoftMuted = true;
    // Clearing the ordinary mute does not lift a soft mute: BusMuted reads true until SoftMuted is
    // cleared as well.
    config->SetBusMuted(false);
    EXPECT_TRUE(config->BusMuted());
    config->SoftMuted = false;
    EXPECT_FALSE(config->BusMuted());
    config->SetBusMuted(true);
    EXPECT_TRUE(config->Muted);
}

TEST(AudioBus, MuteAndLevelReachTheSetsEveryFrame) {
    auto config = BusConfig::Create();
    LinearAudioSequence* seq = nullptr;
    ToolkitScene<LinearAudioSequence> scene(
        2, 6.0f,
        [&seq](LinearAudioSequence* s) {
            s->PlayOnAwake = false;
            s->ClipDuration = 4;
            seq = s;
        },
        [&](Engine::GameObject* audio) {
            auto* bus = Engine::GameObject::Create("Bus", audio->transform())->AddComponent<AudioBus>();
            bus->BusConfiguration = config;
            bus->BussedSequence = seq;
        });
    scene.seq->Play(false, false);
    scene.r.h.StepFrames(5);
    // Shows that sound is really coming out before the mute is tried.
    EXPECT_GT(scene.r.Peak(scene.r.sink->samples().size() / 2 - 800, 0, 0.01), 0.1f);
    config->Muted = true;
    scene.r.h.StepFrames(2);
    EXPECT_TRUE(scene.sources[0]->mute);
    config->Muted = false;
    config->BusVolume = 0.25f;
    scene.r.h.StepFrames(2);
    EXPECT_FALSE(scene.sources[0]->mute);
    // An upper bound, not an equality: the set may sit below the bus level of 0.25 but not above
    // it.
    EXPECT_LE(scene.Set(0)->volume(), 0.25f);
}

}  // namespace
