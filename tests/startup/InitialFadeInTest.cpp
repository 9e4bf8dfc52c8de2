/*
 * Checks the fade that keeps the view covered at start until there is something to show.
 * InitialFadeIn covers the view as soon as it is created, then begins waiting on OnStart, on a
 * database failure, or once both the loaded profile and the ready features have been published.
 * The wait ends when an experience and a local avatar exist, with a time-out for the avatar but
 * none for the experience after a database failure. The experience's fadeTime sets how long the
 * fade takes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/ObjectSync.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "backend/Features.h"
#include "startup/InitialFadeIn.h"
#include "storage/Database.h"
#include "support/RuntimeHarness.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraPostRender.h"

namespace {

using Zorvik::InitialFadeIn;
using Zorvik::ScreenFade;

// Plain pointers to components living in the harness's runtime; nothing here owns them, so they
// are used only while the harness is alive.
struct Scene {
    ScreenFade* fade = nullptr;
    Zorvik::ExperienceLibrary* library = nullptr;
    InitialFadeIn* fadeIn = nullptr;
};

// Sets up the fade, a camera, an empty library and the component under test, with neither avatar
// nor experience. Each test adds those at the moment it needs them.
Scene Build(ZorvikTest::RuntimeHarness& h) {
    Scene s;
    s.fade = Engine::GameObject::Create("Head")->AddComponent<ScreenFade>();
    // A camera that draws the fade, so the combined alpha is the view's.
    auto* eye = Engine::GameObject::Create("Eye");
    eye->AddComponent<Engine::Camera>();
    eye->AddComponent<Zorvik::CameraPostRender>();
    s.library = Engine::GameObject::Create("ExperienceLibrary")->AddComponent<Zorvik::ExperienceLibrary>();
    s.fadeIn = Engine::GameObject::Create("InitialFadeIn")->AddComponent<InitialFadeIn>();
    h.StepFrames(2);
    return s;
}

// Sets currentExperience directly and loads no scene, so the wait can be ended at an exact frame.
Zorvik::Experience* MakeExperience(Scene& s, float fadeTime) {
    auto* experience = Engine::GameObject::Create("Library")->AddComponent<Zorvik::Experience>();
    experience->experienceID = "Library";
    experience->fadeTime = fadeTime;
    s.library->currentExperience = experience;
    return experience;
}

void MakeLocalAvatar() {
    Zorvik::NetBehaviourAvatar::SetLocalInstance(
        Engine::GameObject::Create("Avatar")->AddComponent<Zorvik::NetBehaviourAvatar>());
}

TEST(InitialFadeIn, CoversTheViewFromItsStartUntilAvatarAndExperienceExist) {
    ZorvikTest::RuntimeHarness h;
    Scene s = Build(h);
    h.ExpectLogged("InitialFadeIn created");
    ASSERT_TRUE(s.fadeIn->fader);
    // The view is already covered here, before OnStart has been called.
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 1.0f);

    s.fadeIn->OnStart();
    h.StepFrames(30);
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 1.0f) << "no avatar, no experience yet";
    MakeExperience(s, 0.5f);
    MakeLocalAvatar();
    h.StepFrames(2);
    h.ExpectLoggedInOrder({"InitialFadeIn waiting", "InitialFadeIn starting"});
    // Slightly more than the fadeTime of 0.5 seconds, which leaves room for the frames at either
    // end of the fade.
    h.StepSeconds(0.55);
    h.ExpectLogged("InitialFadeIn finished");
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 0.0f);
    EXPECT_TRUE(s.fade->stack().empty()) << "the fader leaves the stack";
    h.ExpectNoErrors();
}

TEST(InitialFadeIn, FadesInAfterEightUnscaledSecondsWithoutAnAvatar) {
    ZorvikTest::RuntimeHarness h;
    Scene s = Build(h);
    MakeExperience(s, 0.2f);
    Engine::Time::SetTimeScale(0);  // a paused game does not hold the view covered
    s.fadeIn->OnStart();
    // 7.9 and then 0.2 seconds bracket the eight-second limit: nothing at 7.9, the time-out by
    // 8.1. With the time scale at 0, a wait on scaled time would never get there.
    h.StepSeconds(7.9);
    h.ExpectNotLogged("Timed out waiting for avatar to exist - fade in anyway");
    h.StepSeconds(0.2);
    h.ExpectLogged("Timed out waiting for avatar to exist - fade in anyway", Engine::LogType::Error);
    h.ExpectLogged("ForceSyncCameraForMissingAvatar");
    // The fade itself must also run on unscaled time, since its 0.2 seconds pass while the game is
    // paused.
    h.StepSeconds(0.3);
    h.ExpectLogged("InitialFadeIn finished");
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 0.0f);
}

TEST(InitialFadeIn, ADatabaseFailureFadesInOnceThereIsAnExperience) {
    ZorvikTest::RuntimeHarness h;
    Scene s = Build(h);
    MakeLocalAvatar();
    // The failure is handled during Publish: both log lines are expected before any frame is
    // stepped.
    Zorvik::ObjectSync::Publish(Zorvik::Database::OpenFailed{});
    h.ExpectLogged("On Failed - dbFailed hit.");
    h.ExpectLogged("InitialFadeIn waiting");
    // Longer than the avatar's eight-second limit, to show that no such limit uncovers the view
    // while the experience is missing.
    h.StepSeconds(8.2);
    h.ExpectLogged("Fade in When Ready Has Failed = true");
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 1.0f) << "waits for an experience without a time-out";

    MakeExperience(s, 0.2f);
    // After the failure, the fade does not start as soon as the experience appears. 2.9 and then
    // 0.2 seconds bracket a delay of three seconds: not started at 2.9, started by 3.1.
    h.StepSeconds(2.9);
    h.ExpectNotLogged("InitialFadeIn starting");
    h.StepSeconds(0.2);
    h.ExpectLogged("InitialFadeIn starting");
    h.StepSeconds(0.3);
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 0.0f);
}

TEST(InitialFadeIn, StartsOnceFeaturesAreReadyAndTheProfileIsLoaded) {
    ZorvikTest::RuntimeHarness h;
    Scene s = Build(h);
    MakeExperience(s, 0.2f);
    MakeLocalAvatar();
    // The profile alone is not enough; the wait begins once the features are announced as well.
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    h.StepFrames(2);
    h.ExpectNotLogged("InitialFadeIn waiting");
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Features::Ready>());
    h.StepFrames(2);
    // A second ready marker after the features are rebuilt starts nothing more.
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Features::Ready>());
    h.StepSeconds(0.3);
    // One entry despite two ready markers: a second start would cover the view again after the app
    // had been shown.
    EXPECT_EQ(h.LogCount("InitialFadeIn waiting"), 1);
    h.ExpectLogged("InitialFadeIn finished");
    EXPECT_EQ(s.fade->GetCurrentAlpha(), 0.0f);
    h.ExpectNoErrors();
}

}  // namespace
