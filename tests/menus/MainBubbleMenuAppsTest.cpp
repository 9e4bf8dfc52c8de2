// The main bubble menu as each user sees it, read back from its canvas:
// which child bubbles show, which are grey and which badges they carry, for
// a host alone, during onboarding, in a tutorial, while a recording plays,
// for a host and a guest together, for a spectator, and with the spectate
// and Orbiq feature flags. Apps on a relay on loopback with the backend
// stand-in, the menu from the app's own template and global settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "WheelGlobals.h"
#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "backend/AccountSync.h"
#include "backend/Features.h"
#include "backend/ServerEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "media/MovieStreams.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "onboarding/Onboarding.h"
#include "people/FriendRequests.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiReadBack.h"
#include "recording/RelayRecord.h"
#include "standin/StandInPeople.h"
#include "support/DialogAnswers.h"
#include "support/PeopleServices.h"
#include "support/Playback.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::Feature;
using Zorvik::SystemBubbleMenu;
using ZorvikTest::SessionApp;
using Modes = Zorvik::NetSessions::SpectateModes;
using Names = std::vector<std::string>;
using NameSet = std::set<std::string>;

// What the menu shows, as read back from its canvas.
struct Look {
    // In the order the canvas lists them, each name once; the tests compare this order too.
    Names children;
    // A subset of children: a name gets here only from the same IconBG item that lists it there.
    NameSet grey;
    // "BUBBLE:BADGE".
    NameSet badges;
};

// Read leaves out the centre and these toggles, so that children holds only the bubbles that come
// and go with the rules.
const NameSet kToggles = {"MAIN MENU", "Online", "Busy", "Mute", "Random", "PersonalShield"};
// Names of the nodes right under a bubble's Scaler that count as badges; other nodes there are
// ignored.
const NameSet kBadges = {"NewCustomizables", "NewMovies", "PendingFriends", "PendingMail"};

// Cuts at each slash and keeps empty parts: "a/b" gives {"a", "b"}, "a/" gives {"a", ""} and an
// empty path gives one empty part. The <= in the loop is what lets the part after a trailing slash
// through.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return parts;
}

// Works from the drawn items' paths below the bubble parent, which read "<bubble>/Scaler/IconBG"
// for a bubble's background and "<bubble>/Scaler/<badge>/..." for something drawn inside a badge.
// With no active menu or no bubble UI the Look comes back empty, so a test that expects children
// fails there instead of crashing.
Look Read() {
    Look look;
    SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
    if (!menu || !menu->Canvas || !menu->m_bubbles2 || !menu->m_bubbles2->nodes) return look;
    // The closing slash keeps out items of a sibling whose name merely begins with the same text,
    // and makes the remainder start at the bubble's name.
    const std::string nodes = Engine::UiReadBack::PathOf(menu->m_bubbles2->nodes->gameObject()) + "/";
    const Engine::UiReadBack shown = Engine::UiReadBack::OfCanvas(menu->Canvas.get());
    for (const auto& item : shown.items()) {
        if (item.path.rfind(nodes, 0) != 0) continue;
        const auto parts = Split(item.path.substr(nodes.size()));
        if (parts.size() < 3 || parts[1] != "Scaler" || kToggles.count(parts[0])) continue;
        const std::string& bubble = parts[0];
        if (parts.size() == 3 && parts[2] == "IconBG") {
            if (std::find(look.children.begin(), look.children.end(), bubble) == look.children.end())
                look.children.push_back(bubble);
            // Grey is judged by the colour drawn, each channel within 0.01 of 0.5, and not by
            // whether the bubble has an action; the tests check the action separately through
            // Bubble.
            const Engine::Color c = item.color;
            if (std::abs(c.r - 0.5f) < 0.01f && std::abs(c.g - 0.5f) < 0.01f && std::abs(c.b - 0.5f) < 0.01f)
                look.grey.insert(bubble);
        }
        // Only items below the badge node count, hence more than three parts:
        // "CONNECTIONS/Scaler/PendingFriends/x" gives "CONNECTIONS:PendingFriends". Several items
        // in one badge fall together in the set.
        if (parts.size() > 3 && kBadges.count(parts[2])) look.badges.insert(bubble + ":" + parts[2]);
    }
    return look;
}

// The built bubble of that name under the menu's bubble UI.
BubbleNode2* Bubble(const std::string& name) {
    SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
    if (!menu || !menu->m_bubbles2 || !menu->m_bubbles2->nodes) return nullptr;
    // A bubble in the Destroy state can still hang under the parent beside a new one of the same
    // name, so it is passed over. Null means that no live bubble has the name.
    for (auto* b : menu->m_bubbles2->nodes->gameObject()->GetComponentsInChildren<BubbleNode2>(false))
        if (b->gameObject()->name() == name && b->graphState.value() != BubbleNode2::GraphState::Destroy) return b;
    return nullptr;
}

// The text for failure messages, so that a failed comparison of one part shows the whole Look.
std::string Describe(const Look& l) {
    std::string s = "children:";
    for (const auto& c : l.children) s += " " + c;
    s += "; grey:";
    for (const auto& c : l.grey) s += " " + c;
    s += "; badges:";
    for (const auto& c : l.badges) s += " " + c;
    return s;
}

// Replaces the whole set, so flags from an earlier call do not linger. Where the app has no
// Features object yet, one is made that outlives scene loads. It acts on the singleton, so callers
// run it inside the Do of the app they mean.
void SetFeatures(std::set<Feature> on) {
    if (Zorvik::Features::exists()) {
        Zorvik::Features::instance()->enabledFeatures = std::move(on);
        return;
    }
    auto* go = Engine::GameObject::Create("Features");
    Engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<Zorvik::Features>()->enabledFeatures = std::move(on);
}

// Goes through the event, as a listener would hear it, so an open menu can react to it at once;
// the rebuild test relies on that.
void Onboarding(Zorvik::Onboarding::OnboardingState state) {
    Zorvik::Onboarding::OnboardingStateChange change(state);
    Zorvik::EventHandlers::Send(change);
}

// Adds to the session fixture what these tests share: the build options for each app, the flags,
// and Open, which yields the Look to compare. Everything that touches an app's menu or singletons
// goes through that app's Do.
class MainBubbleMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The options to pass to AddApp; the build step prepares the globals, dialogs and people
    // services that the menu is tested with.
    static ZorvikTest::SessionAppOptions Menus() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
        };
        return o;
    }
    // The backend's side of relations: what is set here the app has to learn for itself.
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }

    // The feature flags of m's account, as the backend's features document gives them.
    void Flags(SessionApp& m, const std::set<Feature>& on) {
        // The flags are written twice, to the account's document and to the app's live set. The
        // second takes effect without waiting for a fetch, and the first keeps the document in
        // agreement with it.
        nlohmann::json names = nlohmann::json::array();
        for (Feature f : on) names.push_back(Zorvik::Features::NameOf(f));
        backend.SetDocument("/user/" + m.account + "/features", nlohmann::json{{"features", names}}.dump());
        m.Do([&] { SetFeatures(on); });
    }

    // Opens m's menu fresh (closing one that is open) and lets its bubbles
    // settle; news: the catalogue's count of new items just before.
    Look Open(SessionApp& m, int news = -1) {
        // Closing does not free the menu at once, and ShowMainMenu does nothing while the old
        // object remains. Hence the order: close, wait until the object is gone, then show.
        // Without the wait the old menu would block the new one and Read would find nothing.
        m.Do([] {
            SystemBubbleMenu::Close();
            return 0;
        });
        Run([&] { return m.Do([] { return !SystemBubbleMenu::Class().m_systemMenuObj; }); }, 120);
        m.Do([&] {
            // A negative count leaves the catalogue alone, so an app without one can use the
            // default. Zero is a real count and is stored.
            if (news >= 0) Zorvik::AvatarCustomizationDatabase::instance()->CachedNewCustomizablesRemaining(news);
            SystemBubbleMenu::ShowMainMenu();
        });
        // The condition is never true, so this spends all 45 steps; the other waits of this form
        // do the same.
        Run([] { return false; }, 45);
        return m.Do([] { return Read(); });
    }
};

// Runs the table of single-user cases on Ada's app, then lets Ben join her and compares the host's
// menu with the guest's. Ben stays out of Ada's session until the table is done, since company
// changes the bubbles.
TEST_F(MainBubbleMenuAppsTest, TheChildBubblesTheirGreyAndTheirBadgesFollowWhoTheUserIsAndWhatRuns) {
    SessionApp& ada = AddApp("Ada", Menus());
    SessionApp& ben = AddApp("Ben", Menus());
    ASSERT_TRUE(AllOnline());
    const Names hostAlone = {"AVATAR", "EXPERIENCES", "OPTIONS", "Content", "CONNECTIONS"};

    // One row of the table. before sets the situation up ahead of opening the menu and after takes
    // it down again, so that the next row starts clean; either may be empty. The features need no
    // undoing, as each row replaces them.
    struct Case {
        const char* name;
        std::set<Feature> features;
        std::function<void()> before;
        std::function<void()> after;
        Names children;
        NameSet grey;
        NameSet badges;
    };
    // Lives outside the table because one row's before creates it and the same row's after resets
    // it.
    std::unique_ptr<ZorvikTest::Playback> playing;
    // Each row is opened with two new catalogue items, so AVATAR:NewCustomizables is expected
    // except where onboarding or the tutorial holds the badge back.
    const Case cases[] = {
        {"host alone, new items in the catalogue", {}, {}, {}, hostAlone, {}, {"AVATAR:NewCustomizables"}},
        {"onboarding: no news of new items", {},
         [] { Onboarding(Zorvik::Onboarding::OnboardingState::StartedOnboarding); },
         [] { Onboarding(Zorvik::Onboarding::OnboardingState::EndOnboarding); }, hostAlone, {}, {}},
        {"in a tutorial", {}, [] { Onboarding(Zorvik::Onboarding::OnboardingState::StartTutorial); },
         [] { Onboarding(Zorvik::Onboarding::OnboardingState::EndTutorial); }, hostAlone,
         {"AVATAR", "EXPERIENCES", "OPTIONS", "Content"}, {}},
        {"playing back: the playback's stop comes last", {},
         [&] { playing = std::make_unique<ZorvikTest::Playback>(); }, [&] { playing.reset(); },
         {"AVATAR", "EXPERIENCES", "OPTIONS", "Content", "CONNECTIONS", "Stop"},
         {"AVATAR", "EXPERIENCES", "Content", "CONNECTIONS"}, {"AVATAR:NewCustomizables"}},
        {"the recorder's feature: the host may record", {Feature::Orbiq2}, {}, {},
         {"AVATAR", "EXPERIENCES", "OPTIONS", "Content", "CONNECTIONS", "Record"}, {}, {"AVATAR:NewCustomizables"}},
        {"theatres offered with unwatched movies", {Feature::VideoTheatres20190814},
         [] {
             // Three unwatched movies are what brings the NewMovies badge; after finds the object
             // again by its name to remove it.
             auto* go = Engine::GameObject::Create("Movies");
             go->AddComponent<Zorvik::MovieStreams>()->unwatchedMoviesCount = 3;
         },
         [] { Engine::Object::Destroy(Engine::GameObject::Find("Movies")); },
         {"AVATAR", "EXPERIENCES", "THEATRES", "OPTIONS", "Content", "CONNECTIONS"}, {},
         {"AVATAR:NewCustomizables", "THEATRES:NewMovies"}},
        {"the three-sixty selfie and spectate flags change nothing here",
         {Feature::ThreeSixtySelfie, Feature::Spectate}, {}, {}, hostAlone, {}, {"AVATAR:NewCustomizables"}},
    };
    // Open goes through the catalogue's instance when it is given a count, so Ada's app needs one
    // before the loop.
    ada.Do([] {
        if (!Zorvik::AvatarCustomizationDatabase::exists()) {
            auto* go = Engine::GameObject::Create("Catalogue");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::AvatarCustomizationDatabase>();
        }
        return 0;
    });
    // The order within a row matters: flags, then before, then the fresh menu, which is built from
    // both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flags(ada, c.features);
        ada.Do([&] {
            if (c.before) c.before();
        });
        const Look look = Open(ada, 2);
        EXPECT_EQ(look.children, c.children) << Describe(look);
        EXPECT_EQ(look.grey, c.grey) << Describe(look);
        EXPECT_EQ(look.badges, c.badges) << Describe(look);
        ada.Do([&] {
            for (const std::string& name : c.grey) {
                // Links the look to the behaviour: in these rows each grey bubble must also have
                // no action. The record bubble without its feature is different, as the rebuild
                // test shows.
                BubbleNode2* b = Bubble(name);
                EXPECT_TRUE(b && !b->GetAction()) << name << " is grey and does nothing";
            }
            // The five names are left out, so what remains to check is Content, Stop and Record
            // where they are not grey.
            for (const std::string& name : c.children)
                if (!c.grey.count(name) && name != "CONNECTIONS" && name != "OPTIONS" && name != "AVATAR" &&
                    name != "EXPERIENCES" && name != "THEATRES") {
                    BubbleNode2* b = Bubble(name);
                    EXPECT_TRUE(b && b->GetAction()) << name << " has its action";
                }
            // Comes after the checks on purpose: the end of the tutorial rebuilds the open menu
            // with its actions back, and the grey bubbles would no longer be without them.
            if (c.after) c.after();
            return 0;
        });
    }

    // Together: the host gets the leave bubble; the guest no experiences.
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(ben, ada));
    // Both apps must know of Ben's membership, since each menu is built from what its own app
    // knows.
    ASSERT_TRUE(Run([&] { return MemberOf(ben, ada, ben) && MemberOf(ada, ada, ben); }));
    // Clears the flags that the last row left on, so that only the company differs from the host
    // alone.
    Flags(ada, {});
    const Look host = Open(ada, 2);
    EXPECT_EQ(host.children, (Names{"AVATAR", "EXPERIENCES", "OPTIONS", "LEAVE", "Content", "CONNECTIONS"}))
        << Describe(host);
    EXPECT_TRUE(host.grey.empty()) << Describe(host);
    // No count for Ben: the catalogue was ensured in Ada's app only.
    const Look guest = Open(ben);
    EXPECT_EQ(guest.children, (Names{"AVATAR", "OPTIONS", "LEAVE", "Content", "CONNECTIONS"})) << Describe(guest);
    EXPECT_TRUE(guest.grey.empty()) << Describe(guest);
    // The online toggle is not selectable with someone else there.
    ben.Do([] {
        // ASSERT macros need a function that returns void, which is why this lambda returns
        // nothing. A failure leaves the lambda, not the test.
        BubbleNode2* online = SystemBubbleMenu::ActiveSystemBubbleMenu()->OnlineOptionBubble.get();
        ASSERT_NE(online, nullptr);
        EXPECT_FALSE(online->GetAction());
    });
}

// Opens Ada's menu twice, first with spectating not allowed and then with Cy watching, and
// compares label and arc. Cy's menu is read last, while she is still a spectator.
TEST_F(MainBubbleMenuAppsTest, ASpectatorGetsAGreyAvatarAndTheHostSeesTheCountOverANarrowerArc) {
    SessionApp& ada = AddApp("Ada", Menus());
    SessionApp& cy = AddApp("Cy", Menus());
    ASSERT_TRUE(AllOnline());
    EnableSpectating(ada);
    EnableSpectating(cy);
    // The arc in degrees between the outermost ring bubbles: ends at -90 and 90 would give 180.
    // Names without a bubble are skipped, so Record counts only when it is there. With no bubble
    // at all the start values give a huge negative number, which fails the check. Must run inside
    // the app's Do, as Bubble reads the active menu.
    const auto spread = [] {
        float lo = 1e9f, hi = -1e9f;
        for (const char* name : {"AVATAR", "EXPERIENCES", "OPTIONS", "Content", "CONNECTIONS", "Record"})
            if (BubbleNode2* b = Bubble(name)) {
                lo = std::min(lo, b->angleToParent);
                hi = std::max(hi, b->angleToParent);
            }
        return hi - lo;
    };
    // The spectate flag without spectating allowed: no label, 200 degrees.
    ada.Do([] {
        Zorvik::NetSessions::m_spectableMode(Modes::NoSpectate);
        return 0;
    });
    Open(ada);
    ada.Do([&] {
        // The label component exists on the centre either way; what shows or hides the count is
        // whether its object is active.
        BubbleNode2* centre = Bubble("MAIN MENU");
        ASSERT_TRUE(centre && centre->bubblelabel);
        EXPECT_FALSE(centre->bubblelabel->gameObject()->activeSelf());
        EXPECT_NEAR(spread(), 200, 0.01);
    });

    // The first menu is still open here. The new mode is judged on the menu that the next Open
    // builds.
    ada.Do([] {
        Zorvik::NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
        return 0;
    });
    cy.Do([&] {
        Zorvik::NetSessions::WatchSession(SessionApp::Session(ada));
        return 0;
    });
    // Cy has to hold Ada's session info, with open spectating in it, before she joins, because
    // JoinSession is handed what GetSessionInfo returns. The null check covers the time before the
    // info arrives.
    ASSERT_TRUE(Run([&] {
        return cy.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ada));
            return s && s->IsOpenSpectate();
        });
    }));
    // Open spectating asks nobody: the object layer attaches.
    ASSERT_TRUE(cy.Do([&] {
        return cy.layer->JoinSession(Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ada)),
                                     Zorvik::NetObjects::JoinMode::Spectator);
    }));
    // Waits for the count on Ada's side: Cy's join succeeding does not yet mean that the host has
    // counted her, and the label read below is the host's.
    ASSERT_TRUE(Run([&] {
        return ada.Do([] { return Zorvik::NetSessions::LocalSession()->GetSpectatorCount() == 1; });
    })) << "Cy never watched Ada's session";

    // The host may record while she is watched; her spectator may not.
    const Look host = Open(ada);
    EXPECT_EQ(host.children, (Names{"AVATAR", "EXPERIENCES", "OPTIONS", "Content", "CONNECTIONS", "Record"}))
        << Describe(host);
    ada.Do([&] {
        BubbleNode2* centre = Bubble("MAIN MENU");
        ASSERT_TRUE(centre && centre->bubblelabel && centre->bubblelabel->label);
        EXPECT_TRUE(centre->bubblelabel->gameObject()->activeSelf());
        EXPECT_EQ(centre->bubblelabel->label->text, "1") << "the host sees one spectator";
        EXPECT_NEAR(spread(), 180, 0.01);
    });
    // A spectator is offered LEAVE and no EXPERIENCES, like a guest, but her AVATAR is grey.
    const Look watcher = Open(cy);
    EXPECT_EQ(watcher.children, (Names{"AVATAR", "OPTIONS", "LEAVE", "Content", "CONNECTIONS"})) << Describe(watcher);
    EXPECT_EQ(watcher.grey, (NameSet{"AVATAR"})) << Describe(watcher);
    cy.Do([&] {
        BubbleNode2* centre = Bubble("MAIN MENU");
        ASSERT_TRUE(centre && centre->bubblelabel);
        EXPECT_FALSE(centre->bubblelabel->gameObject()->activeSelf()) << "only the host sees the count";
    });
}

// The request arrives at the backend while the menu is open. The test waits for the app to hear of
// it, shows the main level again without closing, and expects the badge in the very same menu
// object.
TEST_F(MainBubbleMenuAppsTest, AFriendRequestShowsItsBadgeOnTheNextMainLevelWhileTheMenuStaysOpen) {
    SessionApp& ada = AddApp("Ada", Menus());
    ASSERT_TRUE(AllOnline());
    const Look before = Open(ada);
    EXPECT_TRUE(before.badges.empty()) << Describe(before);
    // Kept only to compare identity at the end.
    Engine::GameObject* menuObject = ada.Do([] { return SystemBubbleMenu::Class().m_systemMenuObj.get(); });
    people().SetRelation("STRANGR1", ada.account, "REQUESTED", 0);
    // Joined with "and" at each poll, so a single poll that finds the menu closed leaves it false
    // for good.
    bool stayedOpen = true;
    // Allows up to 60 * 120 = 7200 steps, since the request first has to travel from the backend
    // to the app.
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            stayedOpen = stayedOpen && SystemBubbleMenu::IsActive();
            return Zorvik::FriendRequests::HaveOutstandingRequests();
        });
    }, 60 * 120));
    // Back from a sub-menu: the main level again, in the same menu.
    ada.Do([] {
        SystemBubbleMenu::ShowMainMenu();
        return 0;
    });
    Run([] { return false; }, 45);
    const Look after = ada.Do([] { return Read(); });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ada.Do([] { return SystemBubbleMenu::Class().m_systemMenuObj.get(); }), menuObject);
    EXPECT_EQ(after.badges, (NameSet{"CONNECTIONS:PendingFriends"})) << Describe(after);
    ada.Do([] {
        // A badge is itself a BubbleNode2, named after its kind, so Bubble finds it like any
        // other.
        BubbleNode2* wart = Bubble("PendingFriends");
        ASSERT_NE(wart, nullptr);
        ASSERT_TRUE(wart->bubble && wart->bubble->image);
        EXPECT_FALSE(wart->bubble->image->raycastTarget) << "the badge lets pointer rays through";
    });
}

// Follows one open menu through three rebuilds: the tutorial's end with the recorder's feature on,
// a repeat with nothing changed, and one with the feature off. Comparing bubble pointers shows
// whether bubbles were kept or replaced, which the names in a Look could not.
TEST_F(MainBubbleMenuAppsTest, RebuildingInPlaceKeepsItsBubblesAndAddsTheRecordBubbleByTheRules) {
    SessionApp& ada = AddApp("Ada", Menus());
    ASSERT_TRUE(AllOnline());
    // The tutorial greys; its end rebuilds in place with the actions back.
    ada.Do([] {
        Onboarding(Zorvik::Onboarding::OnboardingState::StartTutorial);
        return 0;
    });
    // Establishes that Content is grey beforehand, so that its action later is due to the rebuild.
    const Look inTutorial = Open(ada);
    EXPECT_TRUE(inTutorial.grey.count("Content")) << Describe(inTutorial);
    using Set = std::set<BubbleNode2*>;
    // Inactive bubbles are included here, unlike in Bubble, so that one merely hidden is not taken
    // for lost. The pointers serve for comparison only.
    const auto bubbles = [] {
        Set all;
        SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
        for (auto* b : menu->m_bubbles2->nodes->gameObject()->GetComponentsInChildren<BubbleNode2>(true))
            if (b->graphState.value() != BubbleNode2::GraphState::Destroy) all.insert(b);
        return all;
    };
    const Set before = ada.Do(bubbles);
    ada.Do([] {
        // The feature must be on before the event goes out, since the event sets off the rebuild
        // that decides on the record bubble.
        SetFeatures({Feature::Orbiq2});
        Onboarding(Zorvik::Onboarding::OnboardingState::EndTutorial);
        return 0;
    });
    Run([] { return false; }, 30);
    const Set after = ada.Do(bubbles);
    BubbleNode2* record = ada.Do([] { return Bubble("Record"); });
    ASSERT_NE(record, nullptr) << "the record bubble comes with the rebuild";
    // Equality with the old set plus Record catches all three faults: a bubble lost, one replaced
    // by a new object, and one added besides.
    Set expected = before;
    expected.insert(record);
    EXPECT_EQ(after, expected) << "every other bubble is the one built before";
    const Look rebuilt = ada.Do([] { return Read(); });
    EXPECT_TRUE(rebuilt.grey.empty()) << Describe(rebuilt);
    ada.Do([] {
        EXPECT_TRUE(Bubble("Content")->GetAction());
        EXPECT_TRUE(Bubble("Record")->GetAction()) << "the host may record";
        EXPECT_TRUE(SystemBubbleMenu::ActiveSystemBubbleMenu()->MuteOptionBubble->GetAction());
        // A second rebuild takes nothing new either.
        SystemBubbleMenu::ActiveSystemBubbleMenu()->ReInitBubbles();
        return 0;
    });
    EXPECT_EQ(ada.Do(bubbles), expected);

    // Without the Orbiq feature the record bubble is the grey one that explains.
    ada.Do([] {
        // An empty set turns the recorder's feature off; the menu learns of it only through the
        // rebuild that follows.
        SetFeatures({});
        SystemBubbleMenu::ActiveSystemBubbleMenu()->ReInitBubbles();
        return 0;
    });
    Run([] { return false; }, 5);
    const Look maintenance = ada.Do([] { return Read(); });
    EXPECT_TRUE(maintenance.grey.count("Record")) << Describe(maintenance);
    ada.Do([] {
        // The action takes the bubble it belongs to. This grey bubble does have one, and running
        // it must bring up the maintenance dialog.
        Bubble("Record")->GetAction()(Bubble("Record"));
        return 0;
    });
    Run([] { return false; }, 5);
    // value() throws if the text is missing, so the test cannot go on to look for an empty text.
    const std::string text = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Notifications_Orbiq_Maintenance).value();
    EXPECT_TRUE(ada.Do([&] { return ZorvikTest::DialogWithText(text) != nullptr; }));
}

}  // namespace
