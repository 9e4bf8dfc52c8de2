#include <gtest/gtest.h>

#include "support/XRScript.h"
#include "backend/Analytics.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"
#include "support/UISounds.h"
#include "menus/MenuBallController.h"
#include "ui/input/GazeInputModule.h"
#include "xr/head/Head.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "library/ContentLibraryDisclaimer.h"

using Zorvik::SystemMenu;
using Zorvik::UISFX;

namespace {

// Two distinct records of the app's catalogue.
struct Sounds {
    Sounds() : menu(ZorvikTest::AddSystemMenuSounds()), sfx(UISFX::instance()) {}
    SystemMenu* menu;
    UISFX* sfx;
};

TEST(SystemMenu, PlayAlternatesItsTwoPlayersAndGivesEachTheRecordsGroupAndVolume) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Sounds s;
    UISFX::SFX quiet = s.sfx->success;
    quiet.volume = 0.25f;
    quiet.bypassReverb = false;
    SystemMenu::Play(quiet);
    SystemMenu::Play(s.sfx->failure);
    SystemMenu::Play(s.sfx->alert);
    const auto& first = s.menu->singleShotSound->oneShotRequests();
    const auto& second = s.menu->singleShotSound2->oneShotRequests();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].clip, s.sfx->success.audio);
    EXPECT_FLOAT_EQ(first[0].volumeScale, 0.25f);
    EXPECT_EQ(second[0].clip, s.sfx->failure.audio);
    EXPECT_EQ(first[1].clip, s.sfx->alert.audio);
    EXPECT_EQ(s.menu->singleShotSound2->outputAudioMixerGroup, s.sfx->failure.mixer);
    EXPECT_TRUE(s.menu->singleShotSound->bypassReverbZones) << "the last record on it bypasses reverb";
    ASSERT_TRUE(s.sfx->failure.mixer);
    EXPECT_EQ(s.sfx->failure.mixer->name(), "SFX");
    h.StepFrames(1);
    EXPECT_TRUE(s.menu->singleShotSound->isPlaying()) << "the clip is heard, not only recorded";
    EXPECT_TRUE(s.menu->singleShotSound2->isPlaying());
    h.ExpectNoErrors();
}

TEST(SystemMenu, PlayRefusesWhatItCannotPlayWithItsErrorText) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Sounds s;
    UISFX::SFX noClip = s.sfx->success;
    noClip.audio = nullptr;
    UISFX::SFX noGroup = s.sfx->success;
    noGroup.mixer = nullptr;
    struct Case {
        const UISFX::SFX* sound;
        const char* text;
        Engine::LogType type;
    };
    const Case cases[] = {
        {nullptr, "Trying to play Null SFX!", Engine::LogType::Warning},
        {&noClip, "SFX.audio is NULL!", Engine::LogType::Error},
        {&noGroup, "SFX.mixer is NULL!", Engine::LogType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.ClearLog();
        SystemMenu::Play(c.sound);
        h.ExpectLogged(c.text, c.type);
    }
    EXPECT_TRUE(ZorvikTest::UISoundsPlayed().empty());
    // Refused records do not take a turn: the next goes to the first player.
    SystemMenu::Play(s.sfx->success);
    EXPECT_EQ(s.menu->singleShotSound->oneShotRequests().size(), 1u);

    // A missing player: its turn is refused and the other plays on.
    s.menu->singleShotSound2 = {};
    h.ClearLog();
    SystemMenu::Play(s.sfx->failure);
    h.ExpectLogged("singleShotSound2 is NULL!", Engine::LogType::Error);
    SystemMenu::Play(s.sfx->failure);
    EXPECT_EQ(ZorvikTest::CountUISound(Zorvik::UISound::failure), 1);
    s.menu->singleShotSound = {};
    h.ClearLog();
    SystemMenu::Play(s.sfx->failure);
    SystemMenu::Play(s.sfx->failure);
    h.ExpectLogged("SingleShotSound is NULL!", Engine::LogType::Error);
}

TEST(SystemMenu, TheLoopChangesOnlyAsAskedAndStopsOnlyItsOwnSound) {
    ZorvikTest::RuntimeHarness h;
    Sounds s;
    const std::string waiting = s.sfx->waiting.audio->name();
    const std::string pings = s.sfx->recordCountdownPings.audio->name();
    SystemMenu::PlayLoop(s.sfx->waiting);
    SystemMenu::StopLoop(s.sfx->failure);  // another sound: the loop plays on
    EXPECT_EQ(ZorvikTest::LoopingUISound(), waiting);
    EXPECT_TRUE(s.menu->m_loopSound->loop);
    SystemMenu::PlayLoop(s.sfx->recordCountdownPings);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), pings);
    SystemMenu::StopLoop(s.sfx->waiting);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), pings);
    h.StepSeconds(2);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), pings) << "a loop outlasts its clip";
    SystemMenu::StopLoop(s.sfx->recordCountdownPings);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
    EXPECT_EQ(SystemMenu::LoopingSound(), std::nullopt);
    SystemMenu::Play(s.sfx->success);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed(), std::vector<std::string>{s.sfx->success.audio->name()});
    EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
}

TEST(SystemMenu, EveryRecordOfTheCatalogueHasAClipAndTheGroup) {
    ZorvikTest::RuntimeHarness h;
    Sounds s;
    const UISFX& c = *s.sfx;
    const std::vector<const UISFX::SFX*> singles = {
        &c.bubbleExpand, &c.bubbleContract, &c.selectMajor, &c.success, &c.failure, &c.alert,
        &c.friendrequest, &c.waiting, &c.welcome, &c.back, &c.keyhighlight, &c.selfiephoto, &c.photo,
        &c.resIn, &c.resOut, &c.recordCountdownPings, &c.recordStart, &c.recordStop};
    const std::vector<const std::vector<UISFX::SFX>*> lists = {
        &c.select, &c.notify, &c.boxExpand, &c.forward, &c.carousel, &c.tap, &c.keypositive,
        &c.keynegative, &c.endstop, &c.tombolas, &c.Parlo};
    std::vector<const UISFX::SFX*> all = singles;
    for (const auto* list : lists) {
        ASSERT_FALSE(list->empty()) << "a list that is picked from holds a record";
        for (const auto& r : *list) all.push_back(&r);
    }
    for (const UISFX::SFX* r : all) {
        ASSERT_TRUE(r->audio);
        EXPECT_GT(r->audio->length(), 0.0f);
        ASSERT_TRUE(r->mixer);
        EXPECT_EQ(r->mixer->name(), "SFX");
        EXPECT_GT(r->volume, 0.0f);
    }
    for (int i = 0; i < 40; ++i) {
        const UISFX::SFX* pick = UISFX::Pick(c.notify);
        ASSERT_NE(pick, nullptr);
        EXPECT_TRUE(pick >= c.notify.data() && pick < c.notify.data() + c.notify.size());
    }
    EXPECT_EQ(UISFX::Pick({}), nullptr);
}

TEST(SystemMenu, BusyAndBallStatesBelongToOneRuntime) {
    ZorvikTest::RuntimeHarness a;
    SystemMenu::SetBusy(true);
    SystemMenu::SetMenuBallHidden(true);
    {
        ZorvikTest::RuntimeHarness b;
        EXPECT_FALSE(SystemMenu::IsBusy());
        EXPECT_FALSE(SystemMenu::IsMenuBallHidden());
    }
    auto scope = a.Enter();
    EXPECT_TRUE(SystemMenu::IsBusy());
    EXPECT_TRUE(SystemMenu::IsMenuBallHidden());
}

// The menu as the boot places it.
SystemMenu* Place(ZorvikTest::RuntimeHarness& h) {
    SystemMenu* menu = nullptr;
    h.Build([&] {
        menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                   ->GetComponent<SystemMenu>();
    });
    return menu;
}

TEST(SystemMenu, ItsTemplateBringsTheBallTheControllerAndTheMenusOwnParts) {
    ZorvikTest::RuntimeHarness h;
    SystemMenu* menu = Place(h);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(SystemMenu::exists());
    ASSERT_TRUE(menu->m_menuBall);
    ASSERT_TRUE(menu->m_menuController);
    EXPECT_EQ(menu->m_menuBall->name(), "MenuBall");
    EXPECT_EQ(menu->m_menuController->name(), "MenuController");
    EXPECT_TRUE(menu->singleShotSound && menu->singleShotSound2 && menu->m_loopSound) << "two one-shot players and a loop";
    EXPECT_NE(menu->singleShotSound.get(), menu->singleShotSound2.get());
    EXPECT_NE(SystemMenu::Controller(), nullptr);
    EXPECT_TRUE(Zorvik::GazeInputModule::exists());
    EXPECT_TRUE(Zorvik::ContentLibraryDisclaimer::exists());
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), menu) << "backend events run on the system menu";
    h.ExpectNoErrors();

    Engine::Object::DestroyImmediate(menu->gameObject());
    h.ExpectLogged("SystemMenu: destroyed");
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), nullptr);
}

// Hides are not counted; showing is refused while the ball is not allowed;
// the ball itself shows only in a stereo view of the virtual reality.
TEST(SystemMenu, TheBallHidesAndShowsAsItsStateAndTheViewAllow) {
    using Reality = Zorvik::ZorvikDynamicReality::Reality;
    struct Case {
        const char* name;
        bool stereo;
        Reality reality;
        bool ballShown;
    };
    for (const Case& c : {Case{"stereo, virtual", true, Reality::Virtual, true},
                          Case{"magic window", false, Reality::Virtual, false},
                          Case{"augmented", true, Reality::Augmented, false}}) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        ZorvikTest::SetStereo(c.stereo);
        ZorvikTest::SetCurrentReality(c.reality);
        SystemMenu* menu = Place(h);
        SystemMenu::Open();
        SystemMenu::SetMenuBallHidden(true);
        SystemMenu::SetMenuBallHidden(true);
        EXPECT_TRUE(SystemMenu::IsMenuBallHidden());
        EXPECT_FALSE(menu->m_menuBall->activeSelf());
        EXPECT_FALSE(menu->m_menuController->activeSelf());

        SystemMenu::SetMenuBallAllowed(false);
        SystemMenu::SetMenuBallHidden(false);
        EXPECT_TRUE(SystemMenu::IsMenuBallHidden()) << "refused while not allowed";
        EXPECT_TRUE(SystemMenu::IsOpen());

        SystemMenu::SetMenuBallAllowed(true);
        SystemMenu::SetMenuBallHidden(false);  // one show undoes both hides
        EXPECT_FALSE(SystemMenu::IsMenuBallHidden());
        EXPECT_TRUE(menu->m_menuController->activeSelf());
        EXPECT_EQ(menu->m_menuBall->activeSelf(), c.ballShown);
        EXPECT_FALSE(SystemMenu::IsOpen()) << "the controller is told the menu closed";
    }
}

TEST(SystemMenu, ItsControllerKnowsTheBallAndWhetherTheUserLooksAtIt) {
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::SetStereo(true);
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    EXPECT_EQ(SystemMenu::Controller(), nullptr) << "no menu, no controller";
    h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")); });
    SystemMenu* menu = Place(h);
    Zorvik::MenuBallController* controller = SystemMenu::Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(SystemMenu::IsHidden());
    Engine::Transform* camera = Zorvik::Head::instance()->ActiveCameraTransform();
    ASSERT_NE(camera, nullptr);
    Engine::Transform* ball = menu->m_menuBall->transform();
    ball->SetLocalScale({0.2f, 0.3f, 0.2f});
    struct Case {
        float sideways;  // metres beside a point 1 m ahead
        bool looking;
    };
    // cos 18.19° = 0.95: about 0.33 m beside a point 1 m ahead.
    for (const Case& c : {Case{0, true}, Case{0.3f, true}, Case{0.36f, false}, Case{-2, false}}) {
        ball->SetPosition(camera->position() + camera->forward() + camera->right() * c.sideways);
        EXPECT_EQ(controller->IsLookingVaguelyTowards(), c.looking) << c.sideways;
    }
    EXPECT_FLOAT_EQ(controller->GetBallSize(), 0.3f);
    EXPECT_FALSE(controller->IsPointingVaguelyTowards()) << "the phone edition has no pointing controller";
    SystemMenu::SetMenuBallHidden(true);
    EXPECT_TRUE(SystemMenu::IsHidden());
    menu->m_menuBall = {};
    EXPECT_EQ(controller->GetBallSize(), 0.0f) << "no ball";
}

}  // namespace
