// The one-off tutorials as a signed-in user meets them: each started through
// Tutorial::CreateAndRun in an app with the backend stand-in, the system menu
// and its dialog layer from the app's data. A driver answers what shows as a
// user would (the one button of each tooltip or dialog, leaving the avatar
// editor, opening the connections screen) and the test reads back the
// completion flag, the analytics screen at the stand-in, whether a second run
// shows anything and when the component and its object go.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "backend/Profile.h"
#include "foundation/SupportedControls.h"
#include "platform/crypto/Base64.h"
#include "ui/input/Reticule.h"
#include "ui/panes/BackAndClose.h"
#include "support/StockLook.h"
#include "media/MovieStreams.h"
#include "menus/SystemMenu.h"
#include "onboarding/BusyStateTutorial.h"
#include "onboarding/ConnectionScreenTutorial.h"
#include "onboarding/EditAvatarTutorial.h"
#include "onboarding/ExistingToAvatar2Tutorial.h"
#include "onboarding/FileShareDestinationTutorial.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/MovieDisclaimerTutorial.h"
#include "onboarding/OrbiqInfoBox.h"
#include "onboarding/OrbiqTutorial.h"
#include "onboarding/ParloTutorial.h"
#include "onboarding/RecordPlaybackTutorial.h"
#include "onboarding/Tutorial.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeName.h"
#include "standin/StandInReports.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// What a run left behind, read in the app.
struct Outcome {
    bool ended = false;
    // Dialogs and tooltips the user was shown.
    int shown = 0;
    bool ballHiddenAtSomePoint = false;
    // Seconds from the task's end until the component, then the object, went.
    double componentGone_s = -1;
    double objectGone_s = -1;
    std::string objectName;
    int editorFrames = 0;
};

class TutorialTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions o;
        // A user with a current avatar, so that leaving the editor is the
        // back button and one question.
        const std::string look = ZorvikTest::StockLook(1, "Zorvik", "RD!RD!RD");
        o.profile = {{"avatar2Spec", Engine::Base64::Encode(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(look.data()), look.size()))},
                     {"completed", {{"onboarding", true}, {"avatar_2", true}}}};
        o.build = [] {
            ZorvikLoopback::LoopbackApp::AddCameraRig();
            auto* reticule = Engine::GameObject::Create("Reticule");
            Engine::Object::DontDestroyOnLoad(reticule);
            reticule->AddComponent<Reticule>();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
            auto* movies = Engine::GameObject::Create("MovieStreams");
            Engine::Object::DontDestroyOnLoad(movies);
            movies->AddComponent<MovieStreams>();
        };
        ada = &AddApp("Ada", o);
        ASSERT_TRUE(AllOnline());
        ada->Do([] { ZorvikTest::AllowMenuBall(); });
    }

    // Answers whatever the tutorial shows as a user would, once per open
    // dialog: its one button; the connections screen opens when the first
    // tooltip asks for it; the avatar editor is left as soon as it is open.
    void Answer(Outcome& run, std::vector<DialogBox*>& answered) {
        if (SystemMenu::IsHidden()) run.ballHiddenAtSomePoint = true;
        // The editor is left as a user leaves it: the back button once its
        // screen has settled (it swallows the button for a moment), then yes.
        if (AvatarCustomizationMenu2::exists()) {
            AvatarCustomizationMenu2* editor = AvatarCustomizationMenu2::instance();
            const bool settled = editor->m_current_screen && !editor->ChangingScreens;
            if (settled && ++run.editorFrames == 45)
                BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch);
        }
        DialogBox* d = ZorvikTest::LastDialog();
        if (!d || std::find(answered.begin(), answered.end(), d) != answered.end()) return;
        if (d->text() == Text(LocalizedStrings::Onboarding_ConnectIntro)) {
            answered.push_back(d);
            ++run.shown;
            ConnectionScreenUI::Show();
            return;
        }
        for (DialogButtons b : {DialogButtons::OK, DialogButtons::next, DialogButtons::yes}) {
            if (ZorvikTest::PressDialog(d, b)) {
                answered.push_back(d);
                ++run.shown;
                return;
            }
        }
    }

public:
    template <class T>
    Outcome RunOnce() {
        Outcome run;
        std::vector<DialogBox*> answered;
        Engine::CoroutineHandle task;
        Engine::Ref<Tutorial> component;
        Engine::Ref<Engine::GameObject> object;
        ada->Do([&] {
            task = Tutorial::CreateAndRun<T>();
            T* t = nullptr;
            for (auto* found : Engine::Object::FindObjectsOfType<T>(true))
                if (!t || found->GetInstanceID() > t->GetInstanceID()) t = found;
            component = Engine::Ref<Tutorial>(t);
            object = Engine::Ref<Engine::GameObject>(t ? t->gameObject() : nullptr);
            run.objectName = t ? t->gameObject()->name() : std::string();
        });
        const bool ended = SessionAppsTest::Run(
            [&] {
                return ada->Do([&] {
                    if (!task.IsRunning()) return true;
                    Answer(run, answered);
                    return false;
                });
            },
            1200);
        run.ended = ended;
        if (!ended) return run;
        const double end = ada->Do([] { return Engine::Time::time(); });
        SessionAppsTest::Run(
            [&] {
                return ada->Do([&] {
                    const double now = Engine::Time::time() - end;
                    if (!component && run.componentGone_s < 0) run.componentGone_s = now;
                    if (!object && run.objectGone_s < 0) run.objectGone_s = now;
                    return run.objectGone_s >= 0;
                });
            },
            300);
        ada->Do([&] {
            if (ZorvikTest::LastDialog()) ++run.shown;  // something left open
        });
        return run;
    }

protected:
    bool Completed(const char* key) {
        return ada->Do([&] { return Profile::exists() && Profile::instance()->HasCompleted(key); });
    }
    // The app's analytics screen views that reached the stand-in.
    int ScreensAtStandIn(const std::string& screen) {
        int n = 0;
        for (const auto& e : backend.Area<ZorvikTest::StandInReports>().Analytics())
            if (e.accountId == ada->account && e.event == "InterfaceAction" &&
                e.body.find("\"Screen " + screen + "\"") != std::string::npos)
                ++n;
        return n;
    }
    static std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

    SessionApp* ada = nullptr;
};

TEST_F(TutorialTest, EachTutorialSetsItsFlagLogsItsScreenAndGoesAtItsOwnTime) {
    struct Case {
        const char* name;
        std::function<Outcome(TutorialTest&)> run;
        std::string typeName;
        const char* flag;  // none: the tutorial sets no profile flag
        const char* screen;
        int shows;  // tooltips and dialogs the first run shows (the editor's exit question among them)
        bool secondRunShows;
        double componentAfter_s;  // 0: at once, 1: after a second
        bool hidesBall;
    };
    auto run = [](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return std::function<Outcome(TutorialTest&)>([](TutorialTest& t) { return t.RunOnce<T>(); });
    };
    const Case cases[] = {
        {"connections", run((ConnectionScreenTutorial*)nullptr), Engine::TypeName<ConnectionScreenTutorial>(),
         "connection_tutorial", "ConnectionScreenTutorial", 3, true, 0, false},
        {"edit avatar", run((EditAvatarTutorial*)nullptr), Engine::TypeName<EditAvatarTutorial>(), "onboard_avatar",
         "EditAvatarTutorial", 2, true, 0, true},
        {"avatar upgrade", run((ExistingToAvatar2Tutorial*)nullptr), Engine::TypeName<ExistingToAvatar2Tutorial>(),
         nullptr, nullptr, 2, true, 0, true},
        {"movie disclaimer", run((MovieDisclaimerTutorial*)nullptr), Engine::TypeName<MovieDisclaimerTutorial>(),
         nullptr, "MovieDisclaimerTutorial", 1, true, 0, false},
        {"gallery file share", run((FileShareDestinationTutorial*)nullptr),
         Engine::TypeName<FileShareDestinationTutorial>(), "FileShareScreeningRoomTutorial",
         "FileShareDestinationTutorial", 1, true, 1, true},
        {"content library", run((FileShareLibraryTutorial*)nullptr), Engine::TypeName<FileShareLibraryTutorial>(),
         "FileShareLibraryTutorial", "FileShareLibraryTutorial", 3, true, 0, false},
        {"spectate info", run((OrbiqInfoBox*)nullptr), Engine::TypeName<OrbiqInfoBox>(), nullptr, "OrbiqTutorial", 1,
         true, 1, false},
        {"own bubble", run((OrbiqTutorial*)nullptr), Engine::TypeName<OrbiqTutorial>(), "OrbiqIntro", "OrbiqTutorial",
         1, true, 1, false},
        {"friend bubble", run((ParloTutorial*)nullptr), Engine::TypeName<ParloTutorial>(), "ParloIntro",
         "ParloTutorial", 1, true, 1, false},
        {"busy state", run((BusyStateTutorial*)nullptr), Engine::TypeName<BusyStateTutorial>(), "BusyEnableTutorial",
         "BusyEnableTutorial", 1, true, 0, false},
        {"record playback", run((RecordPlaybackTutorial*)nullptr), Engine::TypeName<RecordPlaybackTutorial>(),
         "RecordPlaybackTutorial", "RecordPlaybackTutorial", 1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flag) EXPECT_FALSE(Completed(c.flag));
        const int screensBefore = c.screen ? ScreensAtStandIn(c.screen) : 0;
        const Outcome first = c.run(*this);
        ASSERT_TRUE(first.ended) << "the tutorial's task never ended";
        EXPECT_EQ(first.objectName, c.typeName);
        EXPECT_EQ(first.shown, c.shows);
        // A profile fetch already under way may land first, without it.
        if (c.flag) EXPECT_TRUE(Run([&] { return Completed(c.flag); }, 1800));
        EXPECT_EQ(first.ballHiddenAtSomePoint, c.hidesBall);
        EXPECT_FALSE(ada->Do([] { return SystemMenu::IsHidden(); })) << "the menu ball is back";
        EXPECT_NEAR(first.componentGone_s, c.componentAfter_s, 0.1);
        EXPECT_NEAR(first.objectGone_s, c.componentAfter_s + Tutorial::kObjectLinger_s, 0.1);
        if (c.screen) {
            EXPECT_TRUE(Run([&] { return ScreensAtStandIn(c.screen) > screensBefore; }, 300))
                << "no screen view reached the stand-in";
        }
        ada->Do([] {
            if (ConnectionScreenUI::IsActive()) ConnectionScreenUI::CloseConnectionScreen();
        });
        Run([] { return false; }, 40);
        const Outcome second = c.run(*this);
        ASSERT_TRUE(second.ended);
        EXPECT_EQ(second.shown > 0, c.secondRunShows) << "nothing checks the flag but the caller";
        ada->Do([] {
            if (ConnectionScreenUI::IsActive()) ConnectionScreenUI::CloseConnectionScreen();
        });
        Run([] { return false; }, 40);
    }
    EXPECT_TRUE(ada->Do([] { return MovieStreams::instance()->HasWatchedDisclaimer; }));
}

// A tutorial cut short by a disable or a destroy asks for the menu ball it
// hid; it asks once: a second disable leaves alone a ball hidden since by
// someone else.
TEST_F(TutorialTest, TheMenuBallComesBackWhenATutorialIsDisabledOrDestroyedAndOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void(Tutorial*)> cut;
    };
    const Case cases[] = {
        {"disabled", [](Tutorial* t) { t->SetEnabled(false); }},
        {"destroyed", [](Tutorial* t) { Engine::Object::Destroy(t); }},
        {"object destroyed", [](Tutorial* t) { Engine::Object::Destroy(t->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Ref<Tutorial> tutorial;
        ada->Do([&] {
            Tutorial::CreateAndRun<FileShareDestinationTutorial>();
            tutorial = Engine::Ref<Tutorial>(Engine::Object::FindObjectOfType<FileShareDestinationTutorial>());
        });
        Run([] { return false; }, 5);
        ASSERT_TRUE(ada->Do([] { return SystemMenu::IsHidden(); })) << "the tutorial hides the ball while it waits";
        ada->Do([&] { c.cut(tutorial.get()); });
        Run([] { return false; }, 2);
        EXPECT_FALSE(ada->Do([] { return SystemMenu::IsHidden(); }));
        ada->Do([&] {
            SystemMenu::SetMenuBallHidden(true);  // someone else hides it now
            if (tutorial) {
                tutorial->SetEnabled(true);
                tutorial->SetEnabled(false);
            }
            EXPECT_TRUE(SystemMenu::IsHidden()) << "a second disable asks nothing more";
            SystemMenu::SetMenuBallHidden(false);
            if (tutorial) Engine::Object::Destroy(tutorial->gameObject());
        });
        Run([] { return false; }, 80);
        EXPECT_FALSE(ada->Do([] { return ZorvikTest::LastDialog() != nullptr; })) << "nothing left open";
    }
}

}  // namespace
