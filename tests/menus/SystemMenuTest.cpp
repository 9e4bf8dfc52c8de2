/*
 * Checks the system menu's sounds, busy state, ball, opening and bubble pools, mostly through its
 * static calls. Each test makes its RuntimeHarness first, because the menu's state belongs to the
 * runtime that is current. Sound tests then add the menu's players through Sounds, while others
 * place the whole template through Place and step frames to let it run. Experience loads are
 * imitated by sending their events on the bus. Results are read from the audio players, the log,
 * the session payload, the notices and the pools.
 */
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
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "menus/MenuBallController.h"
#include "net/sessions/NetClient.h"
#include "support/MenuBall.h"
#include "support/MenuJournal.h"
#include "foundation/LocalString.h"
#include "support/NotificationDriver.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InteractionController.h"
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
    // The members are set in the order declared, so the menu's sounds are added before the
    // catalogue is read. Both pointers are borrowed from the runtime, so a harness must exist
    // first and outlive this.
    Sounds() : menu(ZorvikTest::AddSystemMenuSounds()), sfx(UISFX::instance()) {}
    SystemMenu* menu;
    UISFX* sfx;
};

TEST(SystemMenu, PlayAlternatesItsTwoPlayersAndGivesEachTheRecordsGroupAndVolume) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Sounds s;
    // A copy, so the lower volume and the reverb setting do not reach the catalogue that later
    // plays read.
    UISFX::SFX quiet = s.sfx->success;
    quiet.volume = 0.25f;
    quiet.bypassReverb = false;
    SystemMenu::Play(quiet);
    SystemMenu::Play(s.sfx->failure);
    SystemMenu::Play(s.sfx->alert);
    const auto& first = s.menu->singleShotSound->oneShotRequests();
    const auto& second = s.menu->singleShotSound2->oneShotRequests();
    // Three plays in turn: success and alert go to the first player, failure to the second. The
    // sizes are asserted before the entries are indexed.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].clip, s.sfx->success.audio);
    EXPECT_FLOAT_EQ(first[0].volumeScale, 0.25f);
    EXPECT_EQ(second[0].clip, s.sfx->failure.audio);
    EXPECT_EQ(first[1].clip, s.sfx->alert.audio);
    EXPECT_EQ(s.menu->singleShotSound2->outputAudioMixerGroup, s.sfx->failure.mixer);
    // This player first took the quiet record, which does not bypass reverb, and then the alert,
    // so a play must replace the setting the last one left.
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
    // Each copy lacks just one part, so only the check for that part can refuse it.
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
        // Cleared for each case, so the text found can only come from this play.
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
    // After the success it is the second player's turn. Unlike a refused record, a missing player
    // uses up its turn, so the next failure goes to the first player and the count is 1.
    SystemMenu::Play(s.sfx->failure);
    h.ExpectLogged("singleShotSound2 is NULL!", Engine::LogType::Error);
    SystemMenu::Play(s.sfx->failure);
    EXPECT_EQ(ZorvikTest::CountUISound(Zorvik::UISound::failure), 1);
    s.menu->singleShotSound = {};
    h.ClearLog();
    // Two plays, because the turn stands at the second player, also missing: the first play meets
    // that one and the next reaches the missing first player, whose text is expected.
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
    // No stop is needed in between: a new loop takes the place of the running one, and a late stop
    // for the old sound then changes nothing.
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
    // The list holds the one-shot alone, so loops are not counted among the sounds played, and a
    // one-shot does not count as a loop.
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
    // Gathers pointers to the records themselves rather than copies, so they hold only while the
    // catalogue's lists stay unchanged.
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
    // Picked many times over, since one pick could land in range by luck. The address check proves
    // that Pick returns a record of the list itself and not a copy.
    for (int i = 0; i < 40; ++i) {
        const UISFX::SFX* pick = UISFX::Pick(c.notify);
        ASSERT_NE(pick, nullptr);
        EXPECT_TRUE(pick >= c.notify.data() && pick < c.notify.data() + c.notify.size());
    }
    // An empty list gives null, so a caller must be ready for no record.
    EXPECT_EQ(UISFX::Pick({}), nullptr);
}

TEST(SystemMenu, BusyAndBallStatesBelongToOneRuntime) {
    ZorvikTest::RuntimeHarness a;
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::UserSet);
    SystemMenu::SetMenuBallHidden(true);
    {
        ZorvikTest::RuntimeHarness b;
        // The second harness is now the current runtime and must start neither busy nor hidden,
        // whatever was set in the first.
        EXPECT_FALSE(SystemMenu::IsBusy());
        EXPECT_FALSE(SystemMenu::IsHidden());
    }
    // With the second harness gone, the first is made current again. The scope is kept in a
    // variable because it has to last through the checks.
    auto scope = a.Enter();
    EXPECT_TRUE(SystemMenu::IsBusy());
    EXPECT_TRUE(SystemMenu::IsHidden());
}

// The menu as the boot places it.
SystemMenu* Place(ZorvikTest::RuntimeHarness& h) {
    SystemMenu* menu = nullptr;
    // Built inside the harness's Build, as part of the scene. The caller borrows the pointer and
    // does not own the menu.
    h.Build([&] {
        menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                   ->GetComponent<SystemMenu>();
    });
    return menu;
}

TEST(SystemMenu, ASecondMenuPlacedInTheSameBuildLeavesNoHandlerBehindWhenDestroyed) {
    ZorvikTest::RuntimeHarness h;
    SystemMenu* first = nullptr;
    SystemMenu* second = nullptr;
    // Both menus are made in one build, before a frame has run, and the first must stay the
    // instance.
    h.Build([&] {
        for (SystemMenu** menu : {&first, &second})
            *menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                        ->GetComponent<SystemMenu>();
    });
    h.StepFrames(1);
    ASSERT_EQ(SystemMenu::instance(), first);
    // Destroyed at once rather than at the end of the frame, so the events below are sent when the
    // second menu is already gone.
    Engine::Object::DestroyImmediate(second->gameObject());
    h.StepFrames(1);
    // A handler left by the second would now call into a destroyed menu.
    Zorvik::PostLoadExperience loaded;
    Zorvik::EventHandlers::Send(loaded);
    Zorvik::PreLoadExperience loading;
    Zorvik::EventHandlers::Send(loading);
    h.StepFrames(2);
    EXPECT_EQ(SystemMenu::instance(), first);
}

TEST(SystemMenu, ItsTemplateBringsTheBallTheControllerAndTheMenusOwnParts) {
    ZorvikTest::RuntimeHarness h;
    SystemMenu* menu = Place(h);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(SystemMenu::exists());
    ASSERT_TRUE(menu->ball);
    ASSERT_TRUE(menu->controller);
    EXPECT_EQ(menu->ball->name(), "MenuBall");
    EXPECT_EQ(menu->controller->gameObject()->name(), "LookUpController");
    EXPECT_TRUE(menu->singleShotSound && menu->singleShotSound2 && menu->m_loopSound) << "two one-shot players and a loop";
    EXPECT_NE(menu->singleShotSound.get(), menu->singleShotSound2.get());
    EXPECT_NE(SystemMenu::GetController(), nullptr);
    EXPECT_TRUE(Zorvik::GazeInputModule::exists());
    EXPECT_TRUE(Zorvik::ContentLibraryDisclaimer::exists());
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), menu) << "backend events run on the system menu";
    h.ExpectNoErrors();

    Engine::Object::DestroyImmediate(menu->gameObject());
    h.ExpectLogged("SystemMenu: destroyed");
    // The menu must give up its role as task host when destroyed, or backend events would be run
    // on a dead object.
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), nullptr);
}

// Hides are not counted; the ball itself shows only in a stereo view of the
// virtual reality.
TEST(SystemMenu, TheBallHidesAndShowsAsItsStateAndTheViewAllow) {
    using Reality = Zorvik::ZorvikDynamicReality::Reality;
    struct Case {
        const char* name;
        bool stereo;
        Reality reality;
        bool ballShown;
    };
    for (const Case& c : {Case{"stereo, virtual", true, Reality::Virtual, true},
                          Case{"magic window", false, Reality::Virtual, false}}) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        // The view and the reality are set before the menu is placed, so it meets them from its
        // first frame.
        ZorvikTest::SetStereo(c.stereo);
        ZorvikTest::SetCurrentReality(c.reality);
        SystemMenu* menu = Place(h);
        ZorvikTest::AllowMenuBall();
        Engine::GameObject* controller = menu->controller->gameObject();
        SystemMenu::SetMenuBallHidden(true);
        SystemMenu::SetMenuBallHidden(true);
        EXPECT_TRUE(SystemMenu::IsHidden());
        EXPECT_FALSE(menu->ball->activeSelf());
        EXPECT_FALSE(controller->activeSelf());

        SystemMenu::SetMenuBallHidden(false);  // one show undoes both hides
        EXPECT_FALSE(SystemMenu::IsHidden());
        // In the magic window the controller comes back and IsHidden is false, yet the ball stays
        // off. Not hidden therefore does not mean that the ball can be seen.
        EXPECT_TRUE(controller->activeSelf());
        EXPECT_EQ(menu->ball->activeSelf(), c.ballShown);
    }
}

// What this client's presence record says of its busy state.
bool BusyPayload() {
    const auto& payload = Zorvik::NetClient::update().m_payload;
    const auto it = payload.find("BusyState");
    // A payload with no BusyState, or with one that is not a bool, counts as not busy.
    return it != payload.end() && it->second.As<bool>() && *it->second.As<bool>();
}

// An id without a text gives an empty string.
std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

TEST(SystemMenu, BusyReasonsCountTogetherAndTheSessionLayerHearsEveryChange) {
    ZorvikTest::RuntimeHarness h;
    using R = SystemMenu::BusyReason;
    // None asks whether there is any reason at all: false here, and true below once the tutorial
    // alone is set.
    EXPECT_FALSE(SystemMenu::IsBusyBecause(R::None));
    SystemMenu::SetSystemBusy(true, R::InTutorial);
    EXPECT_TRUE(SystemMenu::IsBusy()) << "any reason makes the user busy";
    EXPECT_TRUE(SystemMenu::IsBusyBecause(R::None));
    EXPECT_TRUE(SystemMenu::IsBusyBecause(R::InTutorial));
    EXPECT_FALSE(SystemMenu::IsBusyBecause(R::UserSet));
    SystemMenu::SetSystemBusy(true, R::UserSet);
    // Both reasons are held in one number, so clearing one must leave the other in place. The
    // payload stays busy until the last is cleared.
    EXPECT_EQ(SystemMenu::userBusy(), 5);
    EXPECT_TRUE(BusyPayload());
    SystemMenu::SetSystemBusy(false, R::InTutorial);
    EXPECT_TRUE(BusyPayload()) << "the user's own reason remains";
    SystemMenu::SetSystemBusy(false, R::UserSet);
    EXPECT_FALSE(SystemMenu::IsBusy());
    EXPECT_FALSE(BusyPayload());
}

// The first toggle of a user who never saw the busy tutorial asks for it
// instead of a notice; the notice follows every reason, not only the user's.
TEST(SystemMenu, TheBusyToggleAsksForItsTutorialFirstThenShowsTheWholeState) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    h.Build([] { ZorvikTest::NotificationDriver::Add(); });
    ZorvikTest::NotificationDriver::Resume();
    Zorvik::Profile* profile = ZorvikTest::AllowMenuBall();
    std::vector<std::string> selected;
    // The handler writes to a local list, so it must come off the bus before the test ends. The
    // list's address serves as its key.
    auto onEvent = Zorvik::Handler<void(const void*, Zorvik::BubbleNode2::UIEvent&)>(
        Zorvik::HandlerKey(&selected, 1), [&](const void*, Zorvik::BubbleNode2::UIEvent& e) {
            if (e.eventType == Zorvik::BubbleNode2::UIEvent::UIEventType::Select) selected.push_back(e.name);
        });
    Zorvik::EventHandlers::Add(onEvent);
    SystemMenu::ToggleBusyState();
    EXPECT_TRUE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::UserSet));
    // Checked before a frame is stepped: the tutorial is asked for within the toggle itself.
    EXPECT_EQ(selected, std::vector<std::string>{"MENU_BUSY_STATE"});
    h.StepFrames(2);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty()) << "no notice the first time";
    SystemMenu::ToggleBusyState();
    h.StepFrames(2);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(),
              std::vector<std::string>{Text(Zorvik::LocalizedStrings::User_NotBusy)});

    // With the tutorial marked as done, switching on no longer asks for it, so the count of
    // selections below stays at 1.
    profile->SetCompleted("BusyEnableTutorial");
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::PlayingRecording);
    SystemMenu::ToggleBusyState();  // on
    SystemMenu::ToggleBusyState();  // off, but a playback keeps the user busy
    h.StepFrames(2);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), Text(Zorvik::LocalizedStrings::User_Busy));
    EXPECT_EQ(selected.size(), 1u);
    Zorvik::EventHandlers::Remove(onEvent);
}

TEST(SystemMenu, OpenAndCloseTellTheBusAndOpenRefusesWhileInputIsOff) {
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::MenuJournal journal;
    // No menu is placed yet, so the static call must work without one.
    SystemMenu::Close();
    EXPECT_EQ(journal.events, std::vector<bool>{false}) << "closing with nothing open still says so";
    Place(h);
    h.StepFrames(1);
    Zorvik::InteractionController::DisableInput();
    SystemMenu::Open();
    EXPECT_EQ(journal.events.size(), 1u) << "input off: no open, no event";
    Zorvik::InteractionController::EnableInput();
    SystemMenu::Open();
    EXPECT_TRUE(journal.Opened());
    Zorvik::PreLoadExperience load;
    // Closes the menu through its own handler for loads, with no call to Close.
    Zorvik::EventHandlers::Send(load);
    EXPECT_TRUE(journal.Closed()) << "a load closes the menu";
}

TEST(SystemMenu, AfterEachLoadThePoolsFillOneBubbleEveryFifthOfASecond) {
    ZorvikTest::RuntimeHarness h;
    // The global bubble and wart templates and the object-pool holder.
    Engine::GameObject* holder = Engine::GameObject::Create("ObjectPool");
    // Answers for the two template names and gives null for others. The pooled objects' parent is
    // the holder made above. It is set before the menu is placed, so the pools have their
    // templates once they start to fill.
    Zorvik::NodeUI::SetGlobalsSource(
        {[](const std::string& name) -> std::shared_ptr<Engine::Template> {
             if (name == "TemplateNode") return Engine::Resources::Load<Engine::Template>("UI/BubbleNode");
             if (name == "TemplateWart") return Engine::Resources::Load<Engine::Template>("UI/Wart");
             return nullptr;
         },
         [holder] { return holder->transform(); }, {}, {}});
    SystemMenu* menu = Place(h);
    h.StepFrames(1);
    Zorvik::PostLoadExperience loaded;
    Zorvik::EventHandlers::Send(loaded);
    // Bubbles come at 0.2, 0.4, 0.6, 0.8 and 1.0 s, which makes five. The extra hundredth keeps
    // the fifth clear of the edge.
    h.StepSeconds(1.01);
    EXPECT_EQ(menu->bubble2Pool.size(), 5u);
    Zorvik::EventHandlers::Send(loaded);  // restarts, does not double
    // Half a second adds those at 0.2 and 0.4 s, so 5 becomes 7. A second filler running beside
    // the first would have added more.
    h.StepSeconds(0.5);
    EXPECT_EQ(menu->bubble2Pool.size(), 7u);
    // The 13 bubbles still to come take about 2.6 s, which leaves more than 3 s for the warts.
    // Both pools have then stopped at their full size.
    h.StepSeconds(6);
    EXPECT_EQ(menu->bubble2Pool.size(), 20u);
    EXPECT_EQ(menu->wartPool.size(), 6u) << "a full bubble pool fills the warts";
    std::vector<Engine::GameObject*> taken;
    // Five more than the pool holds, so the last ones are asked of an empty pool.
    for (int i = 0; i < 25; ++i) taken.push_back(SystemMenu::GetBubbleFromPool(menu->transform(), "B"));
    for (auto* b : taken) ASSERT_NE(b, nullptr) << "taking never fails";
    // The source holds a pointer to this test's holder, so it is taken away before the harness
    // goes.
    Zorvik::NodeUI::SetGlobalsSource({});
}

}  // namespace
