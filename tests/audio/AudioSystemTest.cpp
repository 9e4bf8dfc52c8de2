/*
 * Drives an audio system and its helpers inside a runtime harness and checks what state they are
 * left in. Events travel through the global EventHandlers: a test sends a load or life-cycle
 * event, then compares the system's stored state, its two listener components and what a recorder
 * received. The harness must exist before any component is built, and the recorder is created
 * after the setup events so that it holds only what the trigger caused. Later tests load the
 * multiplier table from text and rebuild a source's distance curve, comparing levels and keys with
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/AudioSystemLifeCycleEvent.h"
#include "audio/DTSAudioSpatializer.h"
#include "audio/GetDTSSpatialParamsMultiplier.h"
#include "audio/SceneSpatialParams.h"
#include "audio/SpatialParams.h"
#include "audio/ZorvikAudioListener.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SpatialAudioListener.h"
#include "platform/audio/SpatialAudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "recording/OrbiqAutoLoader.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AudioLifeCycleStates;
using Zorvik::AudioSystem;
using Zorvik::AudioSystemLifeCycleEvent;

// The life-cycle events every component hears, in order.
struct Heard {
    // The destructor builds a second handler from the same object and method, so removal depends
    // on the two comparing as equal. Without the removal the global list would go on calling a
    // recorder that no longer exists.
    Heard() { Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &Heard::On)); }
    ~Heard() { Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(this, &Heard::On)); }
    // Both vectors grow by one per event, so the same index in states and senders belongs to the
    // same event. Senders are kept as bare addresses to compare.
    void On(const void* sender, AudioSystemLifeCycleEvent& e) {
        states.push_back(e.AudioState);
        senders.push_back(sender);
    }
    std::vector<AudioLifeCycleStates> states;
    std::vector<const void*> senders;
};

// A harness holding a single audio system. Members are initialised in order, so h is ready before
// the constructor body builds into it, and audio must not be used once h is gone.
struct System {
    ZorvikTest::RuntimeHarness h;
    AudioSystem* audio = nullptr;
    System() {
        h.Build([&] { audio = Engine::GameObject::Create("AudioSystem")->AddComponent<AudioSystem>(); });
    }
    // Casting to a reference throws std::bad_cast if the spatializer is of another type. The
    // pointer itself is dereferenced unchecked, which is why the first test asserts it before
    // calling this.
    Zorvik::DTSAudioSpatializer& dts() { return dynamic_cast<Zorvik::DTSAudioSpatializer&>(*audio->spatializer); }
    Engine::AudioListener* ears() { return dts().ListenerObject->GetComponent<Engine::AudioListener>(); }
    Engine::SpatialAudioListener* renderer() {
        return dts().ListenerObject->GetComponent<Engine::SpatialAudioListener>();
    }
};

TEST(AudioSystem, WakingBuildsTheRendererListenerUnderItself) {
    System s;
    ASSERT_TRUE(s.audio->spatializer);
    ASSERT_TRUE(s.dts().ListenerObject);
    EXPECT_EQ(s.dts().ListenerObject->transform()->parent(), s.audio->transform());
    ASSERT_TRUE(s.ears());
    ASSERT_TRUE(s.renderer());
    EXPECT_TRUE(s.ears()->enabled() && s.renderer()->enabled());
    EXPECT_EQ(s.audio->AudioState(), AudioLifeCycleStates::Default);
    EXPECT_EQ(s.audio->gameObject()->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene())
        << "a root audio system survives scene loads";
    s.h.ExpectNoErrors();
}

// The life-cycle table: what each trigger records, sends and does to the
// two listener components.
TEST(AudioSystem, LifeCycleTable) {
    enum class Trigger { PreLoad, OtherFadingOut, FadedOut, PostLoad, FadingIn, FadedIn };
    // The before state is reached through events, not assigned. The heard list starts after that
    // setup, and listenersOn is the value expected of both listener components alike.
    struct Case {
        const char* name;
        AudioLifeCycleStates before;
        Trigger trigger;
        AudioLifeCycleStates after;
        std::vector<AudioLifeCycleStates> heard;
        bool listenersOn;
    };
    using S = AudioLifeCycleStates;
    // Of the four events from another sender, only FadedOut changes the stored state. The third
    // row, traced: pre-load gives FadingOut, the foreign FadedOut is stored and heard once, and
    // both listeners go off. The fifth row shows that FadingIn does not bring them back; the
    // fourth shows that post-load does.
    const std::vector<Case> cases = {
        {"pre-load sets and sends FadingOut", S::Default, Trigger::PreLoad, S::FadingOut, {S::FadingOut}, true},
        {"another sender's FadingOut is forwarded, not stored", S::Default, Trigger::OtherFadingOut, S::Default,
         {S::FadingOut}, true},
        {"FadedOut is stored and turns both off", S::FadingOut, Trigger::FadedOut, S::FadedOut, {S::FadedOut}, false},
        {"post-load sends Default and turns both on", S::FadedOut, Trigger::PostLoad, S::Default, {S::Default}, true},
        {"FadingIn is forwarded, not stored", S::FadedOut, Trigger::FadingIn, S::FadedOut, {S::FadingIn}, false},
        {"FadedIn is forwarded, not stored", S::Default, Trigger::FadedIn, S::Default, {S::FadedIn}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case, since the stored state and the enabled flags would otherwise
        // carry over from the row before.
        System s;
        if (c.before != S::Default) {
            // Reach the state as the app does.
            if (c.before == S::FadingOut || c.before == S::FadedOut) {
                Zorvik::PreLoadExperience pre;
                Zorvik::EventHandlers::Send(pre);
            }
            // A FadedOut row passes through both conditions: pre-load first moves the system to
            // FadingOut, then this event takes it to FadedOut.
            if (c.before == S::FadedOut) Zorvik::EventHandlers::Send(AudioSystemLifeCycleEvent(S::FadedOut));
        }
        // A wrong starting state would make the rest of the row meaningless, so this stops the
        // whole test and not just the case.
        ASSERT_EQ(s.audio->AudioState(), c.before);
        // Created only now, so the events sent to reach the before state are not in its lists.
        Heard heard;
        // Only the address matters: it stands for some sender that is not the audio system.
        int otherSender = 0;
        switch (c.trigger) {
            case Trigger::PreLoad: {
                Zorvik::PreLoadExperience pre;
                Zorvik::EventHandlers::Send(pre);
                break;
            }
            case Trigger::OtherFadingOut:
                Zorvik::EventHandlers::Send(&otherSender, AudioSystemLifeCycleEvent(S::FadingOut));
                break;
            case Trigger::FadedOut:
                Zorvik::EventHandlers::Send(&otherSender, AudioSystemLifeCycleEvent(S::FadedOut));
                break;
            case Trigger::PostLoad: {
                Zorvik::PostLoadExperience post;
                Zorvik::EventHandlers::Send(post);
                break;
            }
            case Trigger::FadingIn:
                Zorvik::EventHandlers::Send(&otherSender, AudioSystemLifeCycleEvent(S::FadingIn));
                break;
            case Trigger::FadedIn:
                Zorvik::EventHandlers::Send(&otherSender, AudioSystemLifeCycleEvent(S::FadedIn));
                break;
        }
        EXPECT_EQ(s.audio->AudioState(), c.after);
        EXPECT_EQ(heard.states, c.heard);
        // In these two cases the test sends a load event and the system answers with a life-cycle
        // event of its own. In the others the test is the sender, so there is nothing to prove
        // about it. The size is asserted first because index 0 is read next.
        if (c.trigger == Trigger::PreLoad || c.trigger == Trigger::PostLoad) {
            ASSERT_EQ(heard.senders.size(), 1u);
            EXPECT_EQ(heard.senders[0], s.audio) << "the audio system sends it";
        }
        EXPECT_EQ(s.ears()->enabled(), c.listenersOn);
        EXPECT_EQ(s.renderer()->enabled(), c.listenersOn);
    }
}

// Only a cast that plays its later destinations under its own control keeps
// the load silent of life-cycle events.
TEST(AudioSystem, TheWelcomeCastSwitchingItsOwnDestinationsLeavesTheStateAlone) {
    // The first row is the one combination in which pre-load is ignored: playing, not skipping,
    // first destination loaded, not loading from the cast. Each other row flips exactly one of
    // these, so each condition is shown to be needed by itself.
    struct Case {
        bool isPlaying, skipping, firstLoaded, loadingFromCast;
        bool exception;
    };
    const std::vector<Case> cases = {
        {true, false, true, false, true},   {false, false, true, false, false}, {true, true, true, false, false},
        {true, false, false, false, false}, {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "playing " << c.isPlaying << " skipping " << c.skipping << " first "
                                        << c.firstLoaded << " fromCast " << c.loadingFromCast);
        System s;
        Zorvik::OrbiqAutoLoader* cast = nullptr;
        s.h.Build([&] { cast = Engine::GameObject::Create("Cast")->AddComponent<Zorvik::OrbiqAutoLoader>(); });
        // No frame is stepped between setting these flags and sending the event, so the cast's
        // per-frame work gets no chance to overwrite them.
        cast->isPlaying = c.isPlaying;
        cast->skipping = c.skipping;
        cast->firstCastDestinationLoaded = c.firstLoaded;
        cast->loadingFromCast = c.loadingFromCast;
        Heard heard;
        Zorvik::PreLoadExperience pre;
        Zorvik::EventHandlers::Send(pre);
        EXPECT_EQ(s.audio->AudioState(), c.exception ? AudioLifeCycleStates::Default : AudioLifeCycleStates::FadingOut);
        // In the exception the system must not send anything either; a stored state of Default
        // alone would not show that.
        EXPECT_EQ(heard.states.size(), c.exception ? 0u : 1u);
    }
}

TEST(AudioSystem, TheListenerFollowsTheTrackedTransformWhileItLives) {
    System s;
    Engine::GameObject* head = nullptr;
    s.h.Build([&] { head = Engine::GameObject::Create("Head"); });
    // The head is moved before tracking starts and no frame is stepped before the first check, so
    // SetTrackedTransform itself has to place the listener.
    head->transform()->SetPosition({1, 2, 3});
    s.audio->SetTrackedTransform(head->transform());
    Engine::Transform* listener = s.dts().ListenerObject->transform();
    EXPECT_EQ(listener->position(), Engine::Vector3(1, 2, 3)) << "at once";
    head->transform()->SetPositionAndRotation({4, 5, 6}, Engine::Quaternion::Euler(0, 90, 0));
    s.h.StepFrames(1);
    EXPECT_EQ(listener->position(), Engine::Vector3(4, 5, 6));
    // Rotations are compared by the angle between them, because equal rotations can differ
    // slightly, or in sign, in their quaternion components.
    EXPECT_LT(Engine::Quaternion::Angle(listener->rotation(), Engine::Quaternion::Euler(0, 90, 0)), 0.01f);
    Engine::Object::Destroy(head);
    // Two frames: a deferred destroy can take effect in the first, and the second runs the follow
    // step with the target already gone.
    s.h.StepFrames(2);
    EXPECT_FALSE(s.audio->TrackedTransform()) << "a destroyed transform counts as not set";
    EXPECT_EQ(listener->position(), Engine::Vector3(4, 5, 6)) << "the listener stays where it was";

    // With nothing tracked, a position given directly takes hold at once, again without a frame in
    // between.
    s.audio->UpdateSpatializerPosition({7, 8, 9});
    EXPECT_EQ(listener->position(), Engine::Vector3(7, 8, 9));
    s.h.ExpectNoErrors();
}

TEST(AudioSystem, ALaterOutputGroupRoutesTheRendererWhileTheSpatializerKeepsItsFirstAnswer) {
    System s;
    auto mixer = Engine::AudioMixer::FromJson(
        "Scene", R"({"groups": [{"name": "Master", "volume": 0}, {"name": "Spatial", "parent": "Master", "volume": 0}]})");
    ASSERT_TRUE(mixer);
    // Read before the change, as the reference for the last check. After SetOutputMixerGroup, code
    // that needs the current group has to ask the audio system or the renderer, since the
    // spatializer still answers with this one.
    const auto initial = s.audio->spatializer->GetAudioMixerGroup();
    const auto group = mixer->FindGroup("Spatial");
    s.audio->SetOutputMixerGroup(group);
    EXPECT_EQ(s.audio->OutputMixerGroup(), group);
    EXPECT_EQ(s.renderer()->outputAudioMixerGroup, group);
    EXPECT_EQ(s.audio->spatializer->GetAudioMixerGroup(), initial);
}

TEST(ZorvikAudioListener, AfterEachLoadTheAudioSystemsListenerFollowsIt) {
    System s;
    Zorvik::ZorvikAudioListener* mono = nullptr;
    s.h.Build([&] {
        mono = Engine::GameObject::Create("MonoCameraListener")->AddComponent<Zorvik::ZorvikAudioListener>();
    });
    mono->transform()->SetPosition({0, 1.6f, 0});
    EXPECT_FALSE(s.audio->TrackedTransform()) << "not before a load";
    Zorvik::PostLoadExperience post;
    Zorvik::EventHandlers::Send(post);
    EXPECT_EQ(s.audio->TrackedTransform(), mono->transform());
    EXPECT_EQ(s.dts().ListenerObject->transform()->position(), Engine::Vector3(0, 1.6f, 0));
    // The immediate form removes the object before the next send, with no frame in between. A
    // handler left registered would then run on a destroyed component.
    Engine::Object::DestroyImmediate(mono->gameObject());
    Zorvik::EventHandlers::Send(post);  // nothing listens any more
    s.h.ExpectNoErrors();
}

// "DTSMixerMultiplier": earlier entries stay, the rest is level 1.
TEST(DTSMixerMultiplier, AMalformedLineKeepsWhatCameBeforeAndAbsentIdsGetOne) {
    using Zorvik::GetDTSSpatialParamsMultiplier;
    // An id listed in levels need not be in the text: expecting 1 means that it was absent or came
    // after the line that failed.
    struct Case {
        const char* name;
        const char* text;
        bool throws;
        std::vector<std::pair<const char*, float>> levels;
    };
    // In the first text the blank at the start of the line does not reach the id, but the one
    // before the comma does, hence "Space " with a trailing blank. In the second, reading stops at
    // "Broken", so Cave never gets its 0.25. A repeated id counts as a failure, and the first
    // level, 0.5, stays.
    const std::vector<Case> cases = {
        {"good lines, CR and LF, blanks, a third column", " Library,0.5 \r\nSpace , 2\n\n\rCave,0.25,ignored\n", false,
         {{"Library", 0.5f}, {"Space ", 2.0f}, {"Cave", 0.25f}, {"Other", 1.0f}}},
        {"a line without a comma", "Library,0.5\nBroken\nCave,0.25\n", true,
         {{"Library", 0.5f}, {"Broken", 1.0f}, {"Cave", 1.0f}}},
        {"a level that is not a number", "Library,0.5\nCave,loud\nSpace,2\n", true,
         {{"Library", 0.5f}, {"Cave", 1.0f}, {"Space", 1.0f}}},
        {"an id listed twice", "Library,0.5\nLibrary,0.7\n", true, {{"Library", 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        if (c.throws)
            EXPECT_ANY_THROW(GetDTSSpatialParamsMultiplier::LoadDTSMultiplierFrom(c.text));
        else
            EXPECT_NO_THROW(GetDTSSpatialParamsMultiplier::LoadDTSMultiplierFrom(c.text));
        // The levels are also looked up after a throw, since the entries read before it must
        // survive. Exact comparison works because 0.25, 0.5, 1 and 2 have exact float values.
        for (const auto& [id, level] : c.levels)
            EXPECT_EQ(GetDTSSpatialParamsMultiplier::ReturnMultiplierValue(id), level) << id;
    }
}

TEST(DTSMixerMultiplier, TheResourceIsReadOnceAndAFailedReadIsNotTriedAgain) {
    ZorvikTest::RuntimeHarness h;
    using Zorvik::GetDTSSpatialParamsMultiplier;
    EXPECT_FALSE(GetDTSSpatialParamsMultiplier::multiplierVals()) << "absent until first use";
    EXPECT_EQ(GetDTSSpatialParamsMultiplier::ReturnMultiplierValue("Library"), 1.0f);
    // The table exists after the first lookup although that lookup found no level for Library, so
    // its presence says nothing about its content.
    ASSERT_TRUE(GetDTSSpatialParamsMultiplier::multiplierVals());
    EXPECT_EQ(GetDTSSpatialParamsMultiplier::ReturnMultiplierValue("NoSuchPlace"), 1.0f);
}

// The source's curve: keys every 0.1 up to 1 then 10 % apart, the law
// (minDist / d)^(2 rolloff) with the scene's adjustments and the level.
TEST(SpatialParams, ApplyBuildsTheDistanceCurveWithTheSceneAdjustments) {
    ZorvikTest::RuntimeHarness h;
    // The only id is one the test does not use, so the level falls back to 1 and the expected
    // values below need no extra factor.
    Zorvik::GetDTSSpatialParamsMultiplier::LoadDTSMultiplierFrom("Elsewhere,0.5\n");
    Engine::AudioSource* source = nullptr;
    Zorvik::SpatialParams* params = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Sound");
        source = go->AddComponent<Engine::AudioSource>();
        params = go->AddComponent<Zorvik::SpatialParams>();
        // With these values the exponent is 2 * 0.5 = 1, so the curve is 2 / d capped at 1: full
        // level up to 2, then 0.5 at a distance of 4.
        params->minimumDistance = 2;
        params->maximumDistance = 10;
        params->rollOffFactor = 0.5f;
        params->doppler = true;
        params->dopplerIntensity = 0.3f;
    });
    EXPECT_TRUE(params->gameObject()->GetComponent<Engine::SpatialAudioSource>()) << "the renderer's part is added";
    // Apply has not been called here; the component has to build the curve by itself within its
    // first frame.
    h.StepFrames(1);
    const auto& curve = source->GetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff);
    EXPECT_EQ(source->rolloffMode, Engine::AudioRolloffMode::Custom);
    // The source's own near limit is 0 although minimumDistance is 2, because the cap at 1 in the
    // curve already keeps the level full up to that distance.
    EXPECT_EQ(source->minDistance, 0.0f);
    EXPECT_EQ(source->maxDistance, 10.0f);
    EXPECT_FLOAT_EQ(source->dopplerLevel, 0.3f);
    // Ten keys reach 1.0, then each is 1.1 times the one before. 1.1 to the power of 24 is about
    // 9.85, the last below 10, which makes about 34 keys.
    ASSERT_GT(curve.length(), 20);
    EXPECT_NEAR(curve[0].time, 0.1f, 1e-6f);
    EXPECT_NEAR(curve[9].time, 1.0f, 1e-5f);
    EXPECT_NEAR(curve[10].time, 1.1f, 1e-5f) << "10 % apart beyond 1";
    EXPECT_LT(curve[curve.length() - 1].time, 10.0f);
    for (const auto& key : curve.keys()) {
        const float expected = std::min(1.0f, 2.0f / key.time);
        EXPECT_NEAR(key.value, expected, 1e-5f) << "at " << key.time;
    }

    // The scene adds to the distance and scales the roll-off; the table's level applies.
    h.Build([&] {
        auto* scene = Engine::GameObject::Create("Scene")->AddComponent<Zorvik::SceneSpatialParams>();
        // The distance becomes 2 - 1 = 1 and the roll-off 0.5 * 2 = 1, so the exponent is 2 and
        // the level at a distance of 2 is 0.25.
        scene->minDistFrig = -1;
        scene->rollOffFrig = 2;
    });
    params->ignoreSceneVolume = true;
    params->Apply();
    for (const auto& key : source->GetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff).keys())
        EXPECT_NEAR(key.value, std::min(1.0f, std::pow(1.0f / key.time, 2.0f)), 1e-5f) << "at " << key.time;

    // The first key would lie at 0.1, which is not below the maximum, so the curve comes out
    // empty.
    params->maximumDistance = 0.1f;
    params->Apply();
    EXPECT_EQ(source->GetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff).length(), 0);
}

}  // namespace
