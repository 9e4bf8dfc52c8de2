// The options menu between signed-in apps on a relay on loopback and the
// backend stand-in, opened as the user opens it: the main menu's OPTIONS
// bubble selected. Each app carries the system menu with its options menu,
// the dialog layer, the notification stack and the shipped global icons and
// colours; the features follow the stand-in's features document.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "experiences/GraphicsQuality.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "menus/DeveloperOptions.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetMultiMessageStream.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "recording/OrbiqAutoLoader.h"
#include "standin/StandInLinkMail.h"
#include "standin/StandInProfiles.h"
#include "storage/DBPrefs.h"
#include "support/BareRelaySocket.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "support/RealityScript.h"
#include "menus/FourSeatHall.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/VRBox.h"
#include "xr/XRSystemControl.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Names = std::vector<std::string>;

namespace {

using ZorvikTest::kFourSeatHall;

// An id without a text gives an empty string. It is called inside an app's Do, like the other
// readers of an app's state.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// In the order the menu shows them, because the item lists are compared as whole sequences.
const Names kDeveloperItems = {"Session Info Warts", "Buffering Logs", "DebugAudio", "DebugMicGain",
                               "Clear Orbiq Prefs", "Avatar Utility"};

// A list with another spliced in after the element named `after`.
Names With(Names base, const Names& more, const std::string& after) {
    // The list is taken by value, so the shared constants stay as they are. Inserting invalidates
    // the iterator, hence the return right after it. When `after` is not found the list comes back
    // unchanged.
    for (auto it = base.begin(); it != base.end(); ++it)
        if (*it == after) {
            base.insert(it + 1, more.begin(), more.end());
            return base;
        }
    return base;
}
// Removes all equal entries from its own copy, and a name that is not in the list changes nothing.
Names Without(Names base, const std::string& name) {
    std::erase(base, name);
    return base;
}

// Starts without apps: each test adds its own, because a default features document reaches just
// the accounts made after it was set. The static readers work on the options menu's current level,
// so a test opens a level before it reads items.
class OptionsMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Add(const char* name) {
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        // These objects have to outlive the load of Hall, so they are kept across scene loads.
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR", "System/Features"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
        };
        SessionApp& m = AddApp(name, std::move(o));
        m.Resources().Write("scenes/Hall.json", kFourSeatHall);
        return m;
    }
    // The features document of the accounts made from now on.
    void DefaultFeatures(const char* document) { backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(document); }
    // The app follows its features document: Debug is on or off.
    void FollowsDebug(SessionApp& m, bool debug) {
        // Polls because the document has to come from the backend first. For false the wait can
        // end on its first poll, as it cannot tell a feature that is off from one not heard of
        // yet.
        ASSERT_TRUE(Run([&] { return m.Do([&] { return Features::IsEnabled(Feature::Debug) == debug; }); }))
            << m.name << " never followed the features document";
    }

    // The main menu opened and its OPTIONS bubble selected: the main
    // level's item names in order.
    Names OpenOptions(SessionApp& m) {
        // Opens the main menu when no bubble menu is active and otherwise uses the one at hand, so
        // it can be called again in the same test.
        m.Do([] {
            if (!SystemBubbleMenu::ActiveSystemBubbleMenu()) SystemBubbleMenu::ShowMainMenu();
            return 0;
        });
        // The bubble may take some frames to appear and to get its action. Both are awaited, since
        // the next step calls that action without checking.
        EXPECT_TRUE(Run([&] {
            return m.Do([] {
                SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
                return main && main->m_currentOptionsBubble && main->m_currentOptionsBubble->GetAction();
            });
        })) << m.name << " has no OPTIONS bubble";
        m.Do([] {
            BubbleNode2* options = SystemBubbleMenu::ActiveSystemBubbleMenu()->m_currentOptionsBubble.get();
            options->GetAction()(options);
            return 0;
        });
        // Two frames for the options level to take the place of the main one before its items are
        // read.
        Frames(m, 2);
        return Items(m);
    }
    // The current level's centre and children.
    static std::string Centre(SessionApp& m) {
        // The bubbles must exist here, while a missing centre gives an empty name.
        return m.Do([] {
            BubbleNode2* c = OptionsMenu::instance()->Bubbles()->center();
            return c ? c->gameObject()->name() : std::string();
        });
    }
    // An empty list stands for no bubbles, no centre or no children. The box pages rely on this,
    // since a box takes the place of the level. Null children are skipped.
    static Names Items(SessionApp& m) {
        return m.Do([] {
            Names names;
            NodeUI* ui = OptionsMenu::instance()->Bubbles();
            if (ui && ui->center())
                for (const auto& child : ui->center()->children)
                    if (child) names.push_back(child->gameObject()->name());
            return names;
        });
    }
    // Call it inside the app's Do. Finds the first child of that name, or null, and searches the
    // current level alone, so items of a level above or below are not found.
    static BubbleNode2* Item(const std::string& name) {
        NodeUI* ui = OptionsMenu::instance()->Bubbles();
        if (!ui || !ui->center()) return nullptr;
        for (const auto& child : ui->center()->children)
            if (child && child->gameObject()->name() == name) return child.get();
        return nullptr;
    }
    // Selects the current level's item of that name, as its bubble's selection does.
    void Select(SessionApp& m, const std::string& name) {
        // Runs the bubble's action directly and passes the bubble itself. Whether the bubble is
        // selectable is not asked, so this also reaches an item that is greyed out.
        m.Do([&] {
            BubbleNode2* b = Item(name);
            ASSERT_TRUE(b && b->GetAction()) << "no item " << name;
            b->GetAction()(b);
        });
        Frames(m, 2);
    }
    // Lets n frames pass: for 2 the condition holds on the third poll, within the limit of 4. The
    // app argument plays no part in the count.
    void Frames(SessionApp&, int n) {
        int i = 0;
        Run([&] { return ++i > n; }, n + 2);
    }
    // Presses a button of the open dialog with that text.
    bool Press(SessionApp& m, const std::string& text, DialogButtons button) {
        // Retries until the press succeeds, so it also waits for a dialog that has yet to open.
        // False means that the wait ran out.
        return Run([&] {
            return m.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(text), button); });
        });
    }
    static int OpenDialogsWithText(SessionApp& m, const std::string& text) {
        return m.Do([&] {
            int n = 0;
            // The comparison adds 1 for a match and 0 otherwise, which lets a test tell a failure
            // shown twice from one shown once.
            for (auto* d : ZorvikTest::OpenDialogs()) n += d->text() == text;
            return n;
        });
    }
    static std::int32_t SeatOf(SessionApp& m, SessionApp& owner) {
        const std::int32_t index = Index(owner);
        return m.Do([&] {
            const auto* member = m.layer->Session()->GetMemberByIndex(index);
            // -1 stands for a member that m does not list, and it matches no seat.
            return member ? member->m_seatingIndex : -1;
        });
    }
    void Host(SessionApp& host) {
        host.Do([&] {
            EXPECT_TRUE(host.library->Load("Hall"));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return host.Do([&] { return !host.library->IsLoading(); }); }));
    }
    // Fails by ASSERT instead of returning a result, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. Being accepted is not enough: both sides must agree on the session,
    // and m must have its index, its avatar and a finished load.
    void Join(SessionApp& m, SessionApp& host) {
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(m, host));
        ASSERT_TRUE(Run([&] {
            return MemberOf(host, host, m) && m.Do([&] {
                       NetSession* s = m.layer->Session();
                       return s && s->info.m_sessionID->Bytes() == host.session && m.layer->MyClientIndex() >= 0 &&
                              NetBehaviourAvatar::localInstance() && !m.library->IsLoading();
                   });
        })) << m.name << " never joined";
    }
    // The back button, once its select delay has passed.
    void Back(SessionApp& m) {
        Frames(m, 40);
        // The result must be true, meaning that the back button found something to go back from.
        EXPECT_TRUE(m.Do([] { return BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch); }));
        Frames(m, 2);
    }
    // The count includes the app's own user: a host with two guests has 3.
    static int Members(SessionApp& m) {
        return m.Do([&] { return m.layer->Session()->GetMemberCount(); });
    }
};

// Phone view (no XR runtime), not in AR, Debug off: the items a host alone sees.
const Names kHostAlone = {"Audio", "Account", "Change seat", "ABOUT", "Cardboard", "Recenter", "Switch Reality", "Exit"};

TEST_F(OptionsMenuAppsTest, TheMainLevelFollowsHostAndMembersViewModeXrArAndTheDebugFeature) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Bea");
    // Set between two accounts on purpose: Ada and Bea are made before it and stay without Debug,
    // Cal is made after it and gets it.
    DefaultFeatures(R"({"features":["Debug"]})");
    SessionApp& c = Add("Cal");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(FollowsDebug(a, false));
    ASSERT_NO_FATAL_FAILURE(FollowsDebug(c, true));
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_NO_FATAL_FAILURE(Join(b, a));
    const std::string magic = a.Do([] { return Text(LocalizedStrings::Menu_OptionsMagicWindow); });
    const std::string cardboard = a.Do([] { return Text(LocalizedStrings::Menu_OptionsCardboard); });

    // One state of the main level: who looks, what brings the state about, and the items expected.
    // An empty cardboardLabel skips the label check, as in the rows where that item is not looked
    // at.
    struct Row {
        const char* state;
        SessionApp* who;
        std::function<void()> setUp;
        Names expected;
        // The "Cardboard" item's label, where it shows.
        std::string cardboardLabel;
    };
    // The rows run in order and build on each other: the fourth starts XR tracking in Ada's app,
    // the fifth stops it and switches to AR. Moving a row changes the state it is tested in.
    const Row rows[] = {
        {"host of two", &a, [] {}, kHostAlone, cardboard},
        {"guest", &b, [] {}, Without(kHostAlone, "Change seat")},
        {"host alone with Debug", &c, [] {}, With(kHostAlone, kDeveloperItems, "Audio")},
        {"host with XR tracking started, no stereo", &a,
         [&] {
             a.Do([] {
                 // The options menu merely serves as the object that runs the coroutine. Starting
                 // takes time, so Started is polled afterwards.
                 OptionsMenu::instance()->StartCoroutine(XRSystemControl::Start(true, false));
                 return 0;
             });
             ASSERT_TRUE(Run([&] { return a.Do([] { return XRSystemControl::Started(); }); }));
         },
         With(kHostAlone, {"DragOrTilt"}, "Cardboard"), magic},
        // The reality switch is active from now on: no "Cardboard".
        {"host in AR", &a,
         [&] {
             a.Do([] {
                 XRSystemControl::Stop();
                 ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
                 return 0;
             });
         },
         {"Audio", "Account", "Change seat", "ABOUT", "Controller Mapping", "MoveScene", "Switch Reality", "Exit"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // An ASSERT that fails inside a row's setUp ends that lambda alone. This line turns it
        // into the end of the test, so no level is compared in a state that was not reached.
        ASSERT_NO_FATAL_FAILURE(row.setUp());
        EXPECT_EQ(OpenOptions(*row.who), row.expected);
        EXPECT_EQ(Centre(*row.who), "OPTIONS") << "the selected bubble stays as the centre";
        if (!row.cardboardLabel.empty()) {
            EXPECT_EQ(row.who->Do([] { return Item("Cardboard")->GetLabelText(); }), row.cardboardLabel);
        }
        row.who->Do([] {
            SystemBubbleMenu::Close();
            return 0;
        });
        // Lets the closed menu go away before the next row opens one, which may be in the same
        // app.
        Frames(*row.who, 40);
    }
    OpenOptions(a);
    // The back button leads to the main menu.
    Back(a);
    EXPECT_TRUE(Run([&] {
        return a.Do([] {
            SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
            BubbleNode2* options = main ? main->m_currentOptionsBubble.get() : nullptr;
            NodeUI* ui = main ? main->m_bubbles2.get() : nullptr;
            // OPTIONS was the centre of its own level. Finding it under the main menu's centre
            // shows that it went back to being a child.
            return options && ui && ui->center() && options->parent.get() == ui->center();
        });
    })) << "the main level is back, OPTIONS among its children";
}

// Hall has four seats, so a host with two guests still has one free to move to and a host with
// three has none. The same host is asked in both states, which leaves the member count as the
// difference.
TEST_F(OptionsMenuAppsTest, AHostOfFourGetsNoSeatChangeAndAHostOfThreeDoes) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Bea");
    SessionApp& c = Add("Cal");
    SessionApp& d = Add("Dan");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_NO_FATAL_FAILURE(Join(b, a));
    ASSERT_NO_FATAL_FAILURE(Join(c, a));
    ASSERT_EQ(Members(a), 3);
    EXPECT_EQ(OpenOptions(a), kHostAlone);
    a.Do([] {
        SystemBubbleMenu::Close();
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Join(d, a));
    // Asserted before the menu is opened, so a missing item cannot be mistaken for the effect of a
    // guest who did not arrive.
    ASSERT_EQ(Members(a), 4);
    Frames(a, 40);
    EXPECT_EQ(OpenOptions(a), Without(kHostAlone, "Change seat"));
}

TEST_F(OptionsMenuAppsTest, TheCurrentQualityIsGreyAndSelectingItAsksNothing) {
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    OpenOptions(a);
    EXPECT_FALSE(a.Do([] { return Item("Quality") != nullptr; })) << "this build's profile chooses no quality";
    a.Do([] {
        // The main level has no item that leads here in this build, so the level is opened by
        // calling the menu directly.
        OptionsMenu::instance()->ShowQuality(nullptr);
        return 0;
    });
    Frames(a, 2);
    EXPECT_EQ(Centre(a), "Quality");
    ASSERT_EQ(Items(a), (Names{"SD", "HD"}));
    // The checks below start from SD as the current quality, so a run that starts elsewhere stops
    // here.
    ASSERT_TRUE(a.Do([] { return GraphicsQuality::IsSD(); }));
    // The current one (SD) grey, not selectable, its tick shown; HD the other way.
    const auto look = [&](const char* name) {
        // Three facts in one array, compared at once: selectable, grey background, tick shown. The
        // tick is the first wart, and a missing or inactive one counts as no tick.
        return a.Do([&] {
            BubbleNode2* b = Item(name);
            const bool tick = !b->warts.empty() && b->warts[0] && b->warts[0]->gameObject()->activeSelf();
            return std::array<bool, 3>{b->selectable, b->iconBG && b->iconBG->color == Engine::Color::grey, tick};
        });
    };
    EXPECT_EQ(look("SD"), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(look("HD"), (std::array<bool, 3>{true, false, false}));

    // Other dialogs may be open already, so the number is compared with the one before and not
    // with zero.
    const int before = a.Do([] { return static_cast<int>(ZorvikTest::OpenDialogs().size()); });
    // Select calls the action even though the bubble is not selectable, so this tests that the
    // action itself asks nothing.
    Select(a, "SD");
    EXPECT_EQ(a.Do([] { return static_cast<int>(ZorvikTest::OpenDialogs().size()); }), before) << "no dialog";

    // HD asks; no keeps SD, yes stores HD and moves the tick.
    const std::string toHD = a.Do([] { return Text(LocalizedStrings::Menu_ChangeQualityToHD); });
    // HD is chosen twice. After no, the quality must still be SD and the item must still be there
    // to choose again; after yes, the grey, the tick and the selectable state change places.
    Select(a, "HD");
    ASSERT_TRUE(Press(a, toHD, DialogButtons::no));
    Frames(a, 2);
    EXPECT_TRUE(a.Do([] { return GraphicsQuality::IsSD(); }));
    Select(a, "HD");
    ASSERT_TRUE(Press(a, toHD, DialogButtons::yes));
    Frames(a, 2);
    EXPECT_TRUE(a.Do([] { return GraphicsQuality::IsHD(); }));
    EXPECT_EQ(look("HD"), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(look("SD"), (std::array<bool, 3>{true, false, false}));
}

TEST_F(OptionsMenuAppsTest, RecentreWithXrStartedClosesHidesTheBallAndEitherAnswerBringsItBack) {
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    a.Do([] {
        // The ball has to be allowed to show first. Otherwise the hidden state checked below would
        // say nothing about the recentring.
        ZorvikTest::AllowMenuBall();
        OptionsMenu::instance()->StartCoroutine(XRSystemControl::Start(true, false));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return XRSystemControl::Started(); }); }));
    ASSERT_FALSE(a.Do([] { return SystemMenu::IsHidden(); }));
    const std::string question = a.Do([] { return Text(LocalizedStrings::Notifications_Recenter); });
    // Both answers go through the same steps, 1 for yes and 2 for no, because the ball must come
    // back whichever is given. The second round also shows that the first left the menu usable.
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "yes" : "no");
        OpenOptions(a);
        Select(a, "Recenter");
        EXPECT_FALSE(a.Do([] { return SystemBubbleMenu::IsActive(); })) << "the menu closed";
        EXPECT_TRUE(a.Do([] { return SystemMenu::IsHidden(); })) << "the ball is hidden while it asks";
        ASSERT_TRUE(Run([&] { return a.PromptText() == question; }));
        // The ball is expected back as soon as the answer is given, so no wait stands between this
        // line and the next check.
        ASSERT_TRUE(a.Select(answer));
        EXPECT_FALSE(a.Do([] { return SystemMenu::IsHidden(); })) << "the ball is back";
        Frames(a, 40);
    }
}

// The two link mails, answered, failing with 500 or a dropped connection:
// the failure shows once and the rebuilt level asks again with success.
TEST_F(OptionsMenuAppsTest, FeedbackAndTermsMailsReachTheBackendAndAFailureShowsOnceThenTheLevelWorks) {
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    // What differs between the two mails: the part of the path, the way to the item, the three
    // texts, the body the backend must receive and the items the level must have again afterwards.
    struct Mail {
        const char* kind;
        const char* level;
        const char* item;
        LocalizedStrings ask, ok, failed;
        const char* body;
        Names levelItems;
    };
    const Mail mails[] = {
        {"feedback", "Account", "Feedback", LocalizedStrings::Menu_CanSendFeedback, LocalizedStrings::Menu_Feedback,
         LocalizedStrings::Menu_FeedbackFailed, "feedback=true", {"SignOut", "Feedback"}},
        {"tandc", "ABOUT", "T&C", LocalizedStrings::Menu_CanSendTandC, LocalizedStrings::Menu_TandC,
         LocalizedStrings::Menu_TandCFailed, "TAndC=true", {"Credits", "T&C", "Copyright", "Build"}},
    };
    struct Failure {
        const char* name;
        ZorvikTest::ScriptedAnswer answer;
    };
    const Failure failures[] = {{"500", {.status = 500}}, {"dropped", {.drop = true}}};
    auto& links = backend.Area<ZorvikTest::StandInLinkMail>();
    for (const Mail& mail : mails) {
        SCOPED_TRACE(mail.kind);
        // For the terms mail this gives "/user/", the account id and then "/tandc/link". The path
        // differs for each mail, so the request counts do not mix.
        const std::string path = "/user/" + a.account + "/" + mail.kind + "/link";
        const std::string ask = a.Do([&] { return Text(mail.ask); });
        const std::string ok = a.Do([&] { return Text(mail.ok); });
        const std::string failed = a.Do([&] { return Text(mail.failed); });
        OpenOptions(a);
        Select(a, mail.level);
        for (const Failure& f : failures) {
            SCOPED_TRACE(f.name);
            // Scripted before the item is selected, so the answer is waiting when the request
            // arrives. It serves one request, which is why the third one below can succeed.
            backend.Script("POST", path, f.answer);
            Select(a, mail.item);
            ASSERT_TRUE(Press(a, ask, DialogButtons::yes));
            ASSERT_TRUE(Run([&] { return OpenDialogsWithText(a, failed) > 0; }));
            // Half a second more, so that a second failure dialog would have had time to open
            // before the count is taken.
            Frames(a, 30);
            EXPECT_EQ(OpenDialogsWithText(a, failed), 1) << "shown once";
            ASSERT_TRUE(Press(a, failed, DialogButtons::OK));
            // Closing the failure has to bring back the same items in the same order, since the
            // next round selects from them.
            ASSERT_TRUE(Run([&] { return Items(a) == mail.levelItems; })) << "the level is rebuilt";
        }
        // Counted after the failures, so whatever they left in the list does not matter and just
        // the successful mail is expected on top.
        const std::size_t before = links.Mails().size();
        Select(a, mail.item);
        ASSERT_TRUE(Press(a, ask, DialogButtons::yes));
        ASSERT_TRUE(Run([&] { return OpenDialogsWithText(a, ok) == 1; }));
        const auto sent = links.Mails();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().accountId, a.account);
        EXPECT_EQ(sent.back().body, mail.body);
        // Two scripted failures and one success make 3 requests, so nothing was repeated behind
        // the user's back.
        EXPECT_EQ(backend.Count("POST", path), 3u);
        ASSERT_TRUE(Press(a, ok, DialogButtons::OK));
        ASSERT_TRUE(Run([&] { return Items(a) == mail.levelItems; }));
        a.Do([] {
            SystemBubbleMenu::Close();
            return 0;
        });
        Frames(a, 40);
    }
}

TEST_F(OptionsMenuAppsTest, BuildInfoWithoutASubdomainEndsWithDefault) {
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    OpenOptions(a);
    Select(a, "ABOUT");
    Select(a, "Build");
    // Without an open dialog the text is empty, and both checks below then fail instead of reading
    // through null.
    const std::string text = a.Do([] {
        DialogBox* d = ZorvikTest::LastDialog();
        return d ? d->text() : std::string();
    });
    EXPECT_TRUE(text.ends_with("\nSubdomain: Default")) << text;
    // Compares the first six characters of the localised text alone, so the check does not depend
    // on what follows them.
    EXPECT_TRUE(text.starts_with(a.Do([] { return Text(LocalizedStrings::Menu_BuildVersion).substr(0, 6); }))) << text;
}

// The about pages' boxes and the back chain: box, about level, main level.
TEST_F(OptionsMenuAppsTest, TheCreditsAndCopyrightBoxesShowTheirContentsAndLeadBackToTheAboutLevel) {
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    const Names about = {"Credits", "T&C", "Copyright", "Build"};
    // The item to select, part of the box object's name, the size the box must have and the
    // content it must show.
    struct Page {
        const char* item;
        const char* box;
        Engine::Vector2 size;
        OptionsMenu::TextElements contents;
    };
    OpenOptions(a);
    Select(a, "ABOUT");
    for (const Page& page : {Page{"Credits", "CreditsBox", {680, 320}, OptionsMenu::TextElements::Credits},
                             Page{"Copyright", "CopyrightBox", {450, 140}, OptionsMenu::TextElements::Copyright}}) {
        SCOPED_TRACE(page.box);
        ASSERT_EQ(Items(a), about);
        Select(a, page.item);
        a.Do([&] {
            VRBox* shown = nullptr;
            // The clone of the box template carries the name the menu gave it.
            for (VRBox* box : Engine::Object::FindObjectsOfType<VRBox>(true))
                if (box->gameObject()->name().find(page.box) != std::string::npos) shown = box;
            // The lambda returns nothing so that ASSERT can end it here, before the missing box is
            // read.
            ASSERT_TRUE(shown) << "no box";
            EXPECT_EQ(shown->enabledContentIndex, static_cast<int>(page.contents));
            ASSERT_TRUE(shown->m_box);
            EXPECT_EQ(shown->m_box->isolatedSize, page.size);
            EXPECT_EQ(shown->m_box->GetIsolatedPos(), Engine::Vector2(0, 100));
        });
        // With a box shown the options menu has no centre or no children, which Items gives as an
        // empty list.
        EXPECT_TRUE(Items(a).empty()) << "the box replaces the level";
        Back(a);
        EXPECT_EQ(Items(a), about);
    }
    // A second step back, from the about level to the main one. Ada is alone and without Debug, so
    // the plain host's list is expected.
    Back(a);
    EXPECT_EQ(Items(a), kHostAlone);
}

TEST_F(OptionsMenuAppsTest, TheDeveloperItemsToggleWartsClampTheGainAndForgetTheWelcomeCast) {
    // Set before Ada is added, because it applies to accounts made from then on.
    DefaultFeatures(R"({"features":["Debug"]})");
    SessionApp& a = Add("Ada");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(FollowsDebug(a, true));
    OpenOptions(a);
    // Reads the stored preference, the label and the icon colour together, so that one comparison
    // covers what is saved and what is shown. A preference that was not stored yet reads as false.
    const auto warts = [&] {
        return a.Do([] {
            BubbleNode2* b = Item("Session Info Warts");
            return std::make_tuple(DBPrefs::GetBool(DeveloperOptions::kSessionInfoWartsKey, false), b->GetLabelText(),
                                   b->iconBG->color);
        });
    };
    const auto stored = warts();
    EXPECT_EQ(std::get<1>(stored), "Session Info Warts: Off");
    Select(a, "Session Info Warts");
    const auto flipped = warts();
    EXPECT_TRUE(std::get<0>(flipped));
    EXPECT_EQ(std::get<1>(flipped), "Session Info Warts: On");
    EXPECT_NE(std::get<2>(flipped), std::get<2>(stored));
    Select(a, "Session Info Warts");
    // The whole triple must equal the first reading, so the second toggle has to restore the label
    // and the colour too, not just the preference.
    EXPECT_EQ(warts(), stored);

    // The gain steps clamp at the ends of [-1, 1].
    Select(a, "DebugMicGain");
    ASSERT_EQ(Items(a), (Names{"Toggle Gain Override", "Mic Gain Up", "Mic Gain Down"}));
    // The override is switched on once before the steps, and its item then shows the gain in its
    // label.
    Select(a, "Toggle Gain Override");
    struct Step {
        float from;
        const char* item;
        float expected;
        const char* label;
    };
    // A step is 0.1: 0.5 up gives 0.6, while 1 up would give 1.1 and stays at 1, and -1 down would
    // give -1.1 and stays at -1.
    for (const Step& s : {Step{1.0f, "Mic Gain Up", 1.0f, "Gain: 1"}, Step{0.5f, "Mic Gain Up", 0.6f, "Gain: 0.6"},
                          Step{-1.0f, "Mic Gain Down", -1.0f, "Gain: -1"}}) {
        SCOPED_TRACE(s.item);
        a.Do([&] {
            DetectedDevice::SetMicGainOverride(s.from);
            return 0;
        });
        Select(a, s.item);
        // 0.6 is the result of adding binary fractions, so it is compared with float tolerance.
        EXPECT_FLOAT_EQ(a.Do([] { return DetectedDevice::micGain(); }), s.expected);
        EXPECT_EQ(a.Do([] { return Item("Toggle Gain Override")->GetLabelText(); }), s.label);
    }

    // Back to the main level, then the welcome cast is forgotten.
    Back(a);
    // The key is written first, so that its absence after the selection shows a removal and not a
    // key that was never there.
    a.Do([] {
        Engine::PlayerPrefs::SetInt(OrbiqAutoLoader::kWatchedKey, 1);
        return 0;
    });
    ASSERT_EQ(Items(a), With(kHostAlone, kDeveloperItems, "Audio"));
    Select(a, "Clear Orbiq Prefs");
    EXPECT_FALSE(a.Do([] { return Engine::PlayerPrefs::HasKey(OrbiqAutoLoader::kWatchedKey); }));
}

// The host's seat change through the real relay; a forged one for the
// host's avatar, from the guest's own runtime and from a bare socket at the
// relay claiming to be the host, moves nobody.
TEST_F(OptionsMenuAppsTest, ChangeSeatMovesTheHostForEveryoneAndAForgedSeatChangeMovesNobody) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Bea");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_NO_FATAL_FAILURE(Join(b, a));
    const std::int32_t aSeat = SeatOf(a, a), bSeat = SeatOf(a, b);
    // The next free seat upwards, starting again at 0 after 3: with Ada on 3 and Bea on 0 it tries
    // 0, finds it taken and settles on 1.
    std::int32_t next = (aSeat + 1) % 4;
    while (next == bSeat) next = (next + 1) % 4;
    OpenOptions(a);
    Select(a, "Change seat");
    EXPECT_FALSE(a.Do([] { return SystemBubbleMenu::IsActive(); })) << "the menu closed";
    // The move must arrive in the guest's session as well as in the host's own.
    ASSERT_TRUE(Run([&] { return SeatOf(a, a) == next && SeatOf(b, a) == next; }));
    EXPECT_EQ(SeatOf(b, b), bSeat);

    // Free and within Hall, so the forged moves ask for a seat that the host herself could take.
    // Ada's seat is now `next`, so that is the value to skip.
    std::int32_t free = 0;
    while (free == next || free == bSeat) ++free;
    const std::int32_t ai = Index(a);
    // Bea's runtime asks the host to move Ada's avatar, as a peer skipping its own checks would.
    b.Do([&] {
        b.layer->NetworkMoveSeat(AvatarOn(b, ai)->gameObject(), free);
        return 0;
    });
    // The same call in a group frame naming the host, from a bare socket.
    const auto frame = b.Do([&] {
        NetObjects::RPCInfo info;
        // The avatar's object id and the seat are the call's two arguments. EXPECT is used because
        // the lambda returns the frame, which rules out ASSERT.
        EXPECT_TRUE(b.layer->SetRPCInfo(info, b.layer, "NetworkMoveSeatRPC",
                                        {NetValue(AvatarOn(b, ai)->GetNetIdentity()->m_objectID), NetValue(free)}));
        NetMultiMessageStream* group = b.layer->Session()->MemberComms();
        NetMultiMessageStream::FramePayload f;
        // The frame is built in Bea's runtime but carries the host's index, so by its contents it
        // reads as coming from Ada.
        f.m_senderIndex = ai;
        f.m_frameIndex = group->NextCompleteFrameIndex();
        f.m_payloads.emplace_back(NetValue(info));
        return ZorvikTest::BareRelaySocket::Serialised(NetValue(f));
    });
    const auto stream = a.Do([&] { return a.layer->Session()->info.m_sessionMemberCommsStream->Bytes(); });
    ZorvikTest::BareRelaySocket socket(*relay);
    socket.Register(std::array<std::uint8_t, 16>{0xBA, 0xD1});
    auto& stats = relay->GetStats();
    // The counter is cumulative, so the value before sending is what the wait compares with.
    const auto dropped = stats.senderDropped.load();
    socket.Send(frame, stream, a.id);
    ASSERT_TRUE(Run([&] { return stats.senderDropped.load() > dropped; }, 600)) << "dropped at the relay";
    // 180 frames, three seconds at 60 a second, in which an accepted move would have reached both
    // apps before the seats are compared.
    Frames(a, 180);
    for (SessionApp* m : all) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(SeatOf(*m, a), next);
        EXPECT_EQ(SeatOf(*m, b), bSeat);
    }
}

}  // namespace
