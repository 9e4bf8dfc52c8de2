// The connections screen of one app fed by two others through the real
// relay and the backend stand-in: Ben hosts a session that Cy joins; Ada's
// bubble view shows herself, her friend Ben and, as his session mate, Cy,
// joined to Ben by a line, in the relationship colours with the host mark.
// (Cy is a suggestion: a member known no other way is believed only once its
// claim to the account is proven, which these apps without key exchange
// never do.)
// Cy's chosen name shows as typed in a bounded label.
// Ben falls silent: he leaves the bubble view and the list shows him
// offline. The list and back stop and restart random matching on one model.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectionScreenGlobals.h"
#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenListEntry.h"
#include "people/ConnectionScreenListView.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "standin/StandInPeople.h"
#include "support/HostileNames.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"

namespace {

using ZorvikTest::SessionApp;

class ConnectionScreenBetweenAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    static ZorvikTest::SessionAppOptions Lists() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
        };
        return o;
    }
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }
    static std::string ClientText(const SessionApp& m) {
        const auto bytes = SessionApp::Id(m)->Bytes();
        return Zorvik::ServerUtils::ToBase64URL(bytes);
    }
    static Zorvik::ConnectionScreenBubbleView* Bubbles() {
        Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
        return root && root->m_bubblesView ? root->m_bubblesView->GetComponent<Zorvik::ConnectionScreenBubbleView>()
                                           : nullptr;
    }
    static std::shared_ptr<Zorvik::PersonView> Shown(const std::string& account) {
        auto* view = Bubbles();
        if (!view || !view->m_connectionScreenViews) return nullptr;
        for (const auto& v : view->m_connectionScreenViews->currentViews)
            if (v->id == account && v->bubbleNode) return v;
        return nullptr;
    }
};

TEST_F(ConnectionScreenBetweenAppsTest, TheBubbleViewDrawsFriendsAndTheirSessionAndASilentFriendGoesOffline) {
    auto& ada = AddApp("Ada", Lists());
    auto& ben = AddApp("Ben", Lists());
    auto& cy = AddApp("Cy", Lists());
    ASSERT_TRUE(AllOnline());
    people().SetName(ben.account, "Ben");
    people().SetRelation(ada.account, ben.account, "FRIEND", 0);
    people().SetRelation(ben.account, ada.account, "FRIEND", 0);
    people().SetClient(ben.account, ClientText(ben));
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return Zorvik::Friends::Find(ben.account).has_value(); }); }, 60 * 60));
    // Cy, whose chosen name holds tags and 5,000 characters more, is
    // suggested to Ada (the backend's record links Cy's client).
    const std::string hostile = "<size=400><color=red>Cy</color>" + std::string(5000, 'y');
    const nlohmann::json suggested = {
        {"suggested", nlohmann::json::array({{{"id", cy.account}, {"name", hostile}, {"clientID", ClientText(cy)}}})}};
    backend.SetDocument("/user/" + ada.account + "/friends/suggested", suggested.dump());
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(cy, ben));
    ASSERT_TRUE(Run([&] { return MemberOf(ben, ben, cy); }));
    // Ben's announce names Cy with the same name.
    ben.Do([&] {
        Zorvik::NetSession* own = Zorvik::NetSessions::LocalSession();
        ASSERT_NE(own, nullptr);
        for (auto& m : own->info.m_members)
            if (m.m_accountID == cy.account) m.m_displayName = hostile;
        Zorvik::NetSessions::TriggerAnnounceSend();
    });

    ada.Do([] { Zorvik::ConnectionScreenUI::Show(); });
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] { return Shown(ada.account) && Shown(ben.account) && Shown(cy.account); });
    }, 60 * 40)) << "Ada's bubble view never showed herself, Ben and Cy: " << ada.Do([&] {
        std::string seen;
        auto* view = Bubbles();
        if (view && view->people())
            for (const auto& [id, p] : view->people()->AllPeople())
                seen += id + (id == ada.account ? "(Ada)" : id == ben.account ? "(Ben)" : id == cy.account ? "(Cy)" : "") +
                        " online=" + std::to_string(p->isOnline) + " seen=" + std::to_string(static_cast<int>(p->m_whereSeen)) +
                        " shown=" + std::to_string(Shown(id) != nullptr) + "; ";
        return seen;
    });
    // A few seconds of movement: the line, the colours, the host mark, the radii.
    Run([] { return false; }, 60 * 4);
    ada.Do([&] {
        auto* view = Bubbles();
        auto* views = view->m_connectionScreenViews.get();
        const auto b = Shown(ben.account), c = Shown(cy.account), a = Shown(ada.account);
        ASSERT_TRUE(a && b && c);
        EXPECT_TRUE(b->person->isSessionHost);
        ASSERT_EQ(views->m_connectingLines.size(), 1u) << "one line, Ben to Cy";
        const std::string key = Zorvik::BaseComponent::CompareNames(cy.account, ben.account) > 0
                                    ? ben.account + cy.account
                                    : cy.account + ben.account;
        EXPECT_EQ(views->m_connectingLines.begin()->first, key);
        const auto friendColour = *Zorvik::NodeUI::GlobalColour("ColourFriends");
        EXPECT_EQ(b->bubbleNode->iconBG->color, friendColour);
        EXPECT_EQ(c->bubbleNode->iconBG->color, *Zorvik::NodeUI::GlobalColour("ColourFriendsOfFriends"));
        ASSERT_TRUE(b->bubbleNode->labelIcon);
        EXPECT_TRUE(b->bubbleNode->labelIcon->enabled()) << "Ben hosts a session of two";
        EXPECT_EQ(b->bubbleNode->labelIcon->sprite, Zorvik::NodeUI::GlobalSprite("IconHost"));
        EXPECT_FALSE(c->bubbleNode->labelIcon && c->bubbleNode->labelIcon->enabled());
        EXPECT_GT(b->bubbleNode->GetIsolatedRadius(), 45) << "a connected host grows towards 50";
        // Cy's name: as typed, cut to the label's bound.
        const std::string kept = hostile.substr(0, Zorvik::PersonView::kMaxLabelCharacters);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(c->bubbleNode->label(), kept));
        EXPECT_EQ(c->bubbleNode->label()->ReadBackText(), kept + "\u2026");
    });

    // The list and back: random matching stops and restarts, the model stays.
    Zorvik::People* model = nullptr;
    ada.Do([&] {
        model = Bubbles()->people();
        EXPECT_TRUE(Bubbles()->randomSearchTask());
        Zorvik::ConnectionScreenUI::ShowListView();
    });
    Run([] { return false; }, 30);
    ada.Do([&] {
        EXPECT_FALSE(Bubbles()->gameObject()->activeInHierarchy());
        EXPECT_FALSE(Bubbles()->randomSearchTask()) << "random matching stops with the bubble view";
        Zorvik::UIStack::instance()->Pop();
    });
    Run([] { return false; }, 30);
    ada.Do([&] {
        EXPECT_TRUE(Bubbles()->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Bubbles()->randomSearchTask()) << "a fresh random-matching task";
        EXPECT_EQ(Bubbles()->people(), model) << "no second model";
    });

    // Ben falls silent (his app stops): after 10 s he leaves the bubble view.
    const std::vector<SessionApp*> others = {&ada, &cy};
    ASSERT_TRUE(ZorvikTest::RunPeers(others, [&] { return ada.Do([&] { return Shown(ben.account) == nullptr; }); },
                                     60 * 16));
    ada.Do([&] {
        Zorvik::ConnectionScreenUI::ShowListView();
        return 0;
    });
    // The list's own model refreshes once a second.
    ZorvikTest::RunPeers(others, [] { return false; }, 90);
    ada.Do([&] {
        Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
        auto* list = root->m_listView->GetComponent<Zorvik::ConnectionScreenListView>();
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->sortedPeople.empty());
        bool drawn = false;
        for (const auto& row : list->m_entries)
            if (row && row->m_person && row->m_person->accountID == ben.account) {
                drawn = true;
                EXPECT_FALSE(row->m_person->isOnline);
                EXPECT_EQ(row->m_Online->iconBG->color, *Zorvik::NodeUI::GlobalColour("BgColOnlineStatusOffline"));
            }
        EXPECT_TRUE(drawn) << "Ben is listed under Friends";
    });
}

}  // namespace
