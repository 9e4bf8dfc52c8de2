/*
 * Drives the app's start-up in the test harness, from the moment the splash wakes to the handover
 * to the first experience. Two tests load the real "Main" scene and step until the boot reports
 * that it is done; the others build a small scene or a single object, so that one rule can be
 * checked alone. Progress is mostly followed through the log: a test runs frames until a known
 * message appears and then reads engine state at that moment. Whatever the splash reads or writes
 * as it wakes, such as the audio sink, the analytics provider, the device description or the
 * default experience, therefore has to be set before the scene loads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/ZorvikMixer.h"
#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/ObjectSync.h"
#include "backend/IAnalyticsProvider.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "startup/AnimatedSplash.h"
#include "startup/Boot.h"
#include "startup/FirebaseServicesCheck.h"
#include "startup/Preboot.h"
#include "startup/TimelineSplashItem.h"
#include "support/AudioMeasure.h"
#include "support/RuntimeHarness.h"
#include "platform/xr/XRGeneralSettings.h"
#include "xr/XRSystemControl.h"

namespace {

// The real first scene, loaded as the app loads it.
// No error but the AR adapter's start task's wait for a session, which its
// platform's switch-off at boot re-creates a frame later, as in every boot.
void ExpectNoErrorsButTheARSessionWait(ZorvikTest::RuntimeHarness& h) {
    // Plain messages and warnings are passed over. A log without errors passes as well: the wait
    // message is allowed, not required.
    for (const Engine::LogEntry& e : h.Captured())
        if (e.type == Engine::LogType::Error || e.type == Engine::LogType::Exception) {
            EXPECT_EQ(e.message, "AR Session is null, waiting for AR session to be created.");
        }
}

TEST(SplashFlow, FirstSceneRunsTheSplashAndActivatesTheLibrary) {
    ZorvikTest::RuntimeHarness h;
    Engine::SceneManager::LoadScene("Main");
    // An ASSERT, because the checks below read state that is there only after a finished boot;
    // going on without it would bury the real failure under others.
    ASSERT_TRUE(h.RunUntil([] { return Zorvik::Boot::isBooted(); }, 60 * 10));
    h.ExpectLoggedInOrder({"Splash: Awake", "PreBoot: BackgroundTasks", "VR device not detected", "Mono ",
                           "AnimatedSplash.RegisterSplashItems - items found :2", "Load initial scene (Library)",
                           "Splash: Async loading Library", "Splash: Waiting for first scene",
                           "Splash: Activating first scene", "Boot", "Boot: SystemGlobals"});
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Library");
    EXPECT_FALSE(Engine::SceneManager::GetSceneByName("Main").IsValid()) << "the first scene is replaced";
    // The boot flag is seen while the boot object may still be in its last frame, so its absence
    // can be checked only after a few more frames.
    h.StepFrames(2);
    EXPECT_FALSE(Engine::GameObject::Find("Boot")) << "the boot object is gone after its frame";
    EXPECT_TRUE(Engine::GameObject::Find("/__PREBOOT__"));
    EXPECT_TRUE(Engine::GameObject::Find("/__SYSTEM__/SystemGlobals"));
    ExpectNoErrorsButTheARSessionWait(h);
}

// What the ear gets on the way in: the splash's ident, then the first
// experience's mixer places the renderer's listener once the profile is there.
TEST(SplashFlow, TheIdentIsHeardAndTheFirstExperiencesMixerPlacesTheListener) {
    ZorvikTest::RuntimeHarness h;
    auto sink = std::make_shared<Engine::BufferAudioSink>();
    // The sink has to be in place before the scene loads, because the ident plays during the
    // splash. Its peak is read after the boot, over all samples collected so far.
    Engine::SoftwareMixer::Instance().SetSink(sink);
    Engine::SceneManager::LoadScene("Main");
    ASSERT_TRUE(h.RunUntil([] { return Zorvik::Boot::isBooted(); }, 60 * 10));
    EXPECT_GT(ZorvikTest::Peak(sink->samples()), 0.05) << "the ident sound of the logo";

    ASSERT_TRUE(Zorvik::ZorvikMixer::exists());
    Zorvik::ZorvikMixer* mixer = Zorvik::ZorvikMixer::instance();
    EXPECT_EQ(mixer->gameObject()->scene().name(), "Library");
    EXPECT_TRUE(mixer->mixer) << "the scene's engine mixer with its exposed parameters";
    EXPECT_TRUE(mixer->voipGroup);
    EXPECT_FALSE(mixer->spatializerPositioned) << "not before the profile";
    // The test itself sends the message that a profile has loaded. The flag was checked to be
    // false just before, so its change within the next frames can be put down to this message.
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    ASSERT_TRUE(h.RunUntil([&] { return mixer->spatializerPositioned; }, 10));
    EXPECT_TRUE(Zorvik::AudioSystem::instance()->spatializer);
    EXPECT_EQ(Zorvik::AudioSystem::instance()->AudioState(), Zorvik::AudioLifeCycleStates::Default);
    // The library's scene data has its centre: the listener goes there.
    h.ExpectNotLogged("ZorvikMixer: the scene has no \"SceneData\" centre; the listener is placed at /Audio",
                      Engine::LogType::Warning);
    // Both warnings belong to fallbacks of the mixer. Their absence shows that it found the
    // scene's own centre and sub-scene loader instead of settling for a substitute.
    h.ExpectNotLogged(
        "ZorvikMixer: no sub-scene loader in this scene; its audio is ready once the audio system exists",
        Engine::LogType::Warning);
    ExpectNoErrorsButTheARSessionWait(h);
}

// A first scene with the splash and the sub-scene loader only.
Zorvik::AnimatedSplash* SplashOnly(ZorvikTest::RuntimeHarness& h) {
    // Filled in by the builder, which captures it by reference and has run by the time LoadScene
    // returns. The splash has woken by then too: a caller can check what it sent without stepping
    // a frame.
    Zorvik::AnimatedSplash* splash = nullptr;
    h.LoadScene("Bare", [&](Engine::Scene scene) {
        // As in the app's first scene: the splash runs before there is a registry.
        Engine::GameObject::CreateInScene("MultiSceneLite", scene)
            ->AddComponent<Zorvik::MultiSceneLite>()
            ->SkipExperienceLibrary = true;
        // No splash item is added to this scene, so the splash registers none; the test that times
        // the closing pause depends on that.
        splash = Engine::GameObject::CreateInScene("Splash", scene)->AddComponent<Zorvik::AnimatedSplash>();
    });
    return splash;
}

// The screens the provider hears, in order.
struct Screens : Zorvik::IAnalyticsProvider {
    // Filled by LogScreen alone. Events are dropped, so a test can compare the whole list for
    // equality and catch a screen that is missing, extra or out of order.
    std::vector<std::string> names;
    void LogScreen(const std::string& screen) override { names.push_back(screen); }
    void LogEvent(const std::string&, const std::string&, const std::optional<std::string>&, std::int64_t) override {}
    void Dispose() override {}
};

TEST(SplashFlow, TheSplashReportsItsTwoScreensAndMonoModeLoadsNoXRDevice) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "stereo allowed");
        // Made inside the loop, like the provider below, so that the warning count and the screen
        // list of the second round start from nothing.
        ZorvikTest::RuntimeHarness h;
        // Set before SplashOnly, since the splash wakes in there.
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/metaData/monoMode", mono);
        auto screens = std::make_shared<Screens>();
        Zorvik::Analytics::SetProvider(screens);
        SplashOnly(h);
        EXPECT_EQ(screens->names, std::vector<std::string>{"Splash"}) << "sent while the splash wakes";
        ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("Load initial scene (Library)"); }));
        EXPECT_EQ(screens->names, (std::vector<std::string>{"Splash", "Splash: Playing animation"}));
        EXPECT_EQ(h.LogCount("Is Mono ", Engine::LogType::Warning), mono ? 1 : 0);
        // The optional tells the two rounds apart: with mono mode on it holds a value, with mono
        // mode off it holds none.
        EXPECT_EQ(Engine::XRSettings::loadedDeviceName(), mono ? std::optional<std::string>("") : std::nullopt);
        if (mono) {
            EXPECT_FALSE(Zorvik::XRSystemControl::IsStereo());
        }
    }
}

TEST(SplashFlow, WithoutSplashItemsTheSplashGoesStraightToItsClosingPause) {
    ZorvikTest::RuntimeHarness h;
    SplashOnly(h);
    ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("AnimatedSplash.RegisterSplashItems - items found :0"); }));
    // Read as soon as the registration message is seen, so the time the splash took to get there
    // is not counted. The expected sum is 1.75 s, and the tolerance accepts 1.65 to 1.85 s, which
    // leaves room for waits that end on whole frames.
    const double registered = Engine::Time::time();
    ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("Load initial scene (Library)"); }));
    // 0.2 s, one frame, no items, 1.35 s and the 0.2 s fade of a missing sprite.
    EXPECT_NEAR(Engine::Time::time() - registered, 0.2 + 1.35 + 0.2, 0.1);
}

TEST(SplashFlow, AnUnknownDefaultExperienceLeavesTheAppOnTheSplash) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride("Nowhere");
    SplashOnly(h);
    // The splash logs this message before it finds out whether the scene can be loaded, so it
    // appears for an unknown name too. The five frames after it give the error time to arrive; the
    // missing "Async loading" message then shows that no load was begun.
    ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("Load initial scene (Nowhere)"); }));
    h.StepFrames(5);
    h.ExpectLogged("Failed to load initial scene (Nowhere), check your Scenes in Build Settings",
                   Engine::LogType::Error);
    h.ExpectNotLogged("Splash: Async loading Nowhere");
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Bare");
}

TEST(SplashFlow, ItemsRunByOrderAndEqualOrdersKeepSceneOrder) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::AnimatedSplash* splash = nullptr;
    h.LoadScene("Items", [&](Engine::Scene scene) {
        // Only the first entry spells out std::pair, as the element type of the list is deduced
        // from it. The orders are mixed on purpose: sorting 1, 0, 1, 0 must put a0 before d0 and
        // b1 before c1, which a sort that is not stable need not do.
        for (auto [name, order] : {std::pair{"b1", 1}, {"a0", 0}, {"c1", 1}, {"d0", 0}})
            Engine::GameObject::CreateInScene(name, scene)->AddComponent<Zorvik::TimelineSplashItem>()->order = order;
        splash = Engine::GameObject::CreateInScene("Splash", scene)->AddComponent<Zorvik::AnimatedSplash>();
    });
    // Called directly, so no frames have to be stepped until the splash gets to it by itself.
    splash->RegisterSplashItems();
    std::vector<std::string> names;
    for (const auto& item : splash->splashItems) names.push_back(item->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a0", "d0", "b1", "c1"}));
}

TEST(SplashFlow, PlayServicesAreCheckedAboutOnceASecond) {
    ZorvikTest::RuntimeHarness h;
    auto* check = Engine::GameObject::Create("Check")->AddComponent<Zorvik::FirebaseServicesCheck>();
    EXPECT_EQ(check->checkCount(), 1) << "checked when it wakes";
    // One check on waking and one after about 1, 2 and 3 s make 4. Stopping at 3.5 s, halfway
    // between two checks, keeps a drift of a few frames from changing the count.
    h.StepSeconds(3.5);
    EXPECT_EQ(check->checkCount(), 4);
    EXPECT_FALSE(Zorvik::FirebaseServicesCheck::PlayServicesAvailable()) << "this build has no play services";
}

}  // namespace
