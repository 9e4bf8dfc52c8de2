// The profile card in the running app's parts: opened by the person menu on
// the user's own bubble, or the card template cloned under the open
// connections screen as the menu does for another person, fed by the
// backend stand-in and, for the spectate mode, a friend's app through the
// real relay. The own card's spectate settings go through the session
// list's prompt into the preferences and the presence records; the chooser
// stays shut until the profile document has been applied, then queues the
// whole set; another person's document shows as text, tags and all.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ConnectionScreenGlobals.h"
#include "QuietScreenView.h"
#include "backend/AccountSync.h"
#include "backend/DocumentSync.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSessions.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenInterface.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/People.h"
#include "people/PlayerPreferenceCard.h"
#include "people/PlayerPreferences.h"
#include "people/PreferenceCard.h"
#include "people/SpectatePreferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "storage/DBPrefs.h"
#include "support/DialogAnswers.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/AutoResizeTextBox.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/VRSlider.h"

namespace {

using Zorvik::LocalizedStrings;
using Zorvik::NetSessions;
using Zorvik::PersonPtr;
using Zorvik::PlayerPreferences;
using Zorvik::WhereSeen;
using ZorvikTest::SessionApp;

using QuietView = ZorvikTest::QuietScreenView;

// A string with no localized value comes back as "?", so a missing entry shows up in the
// comparison instead of ending the test with an empty optional.
std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or("?"); }

std::string Label(const Engine::Ref<Engine::RichTextLabel>& label) { return label ? label->text : "<none>"; }

// Calls the select handler directly, so its effects happen within the call. The null check leaves
// only this function: the caller goes on after the failure is recorded. Callers run it inside an
// app's Do, because the handlers reach that app's singletons.
void Press(Zorvik::BubbleNode2* bubble) {
    ASSERT_NE(bubble, nullptr);
    bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
}

// The tick bubble of a tickbox.
Zorvik::BubbleNode2* Tick(Zorvik::OptionTickbox* box) {
    // Gives null for a missing box or one without entries; Press then reports that as a failure.
    // Only the first entry is looked at, which suffices for the one-entry boxes on these panels.
    return box && !box->m_optionEntries.empty() ? box->m_optionEntries.front().node.get() : nullptr;
}

// A null box or one with no entries reads as not ticked.
bool Ticked(Zorvik::OptionTickbox* box) { return box && !box->m_optionEntries.empty() && box->m_optionEntries.front().ticked; }

// Searches the chooser's current options by the exact name of their first entry. The result is a
// plain pointer into the chooser's own list, so look the option up again after the chooser has
// been opened for another list.
Zorvik::OptionTickbox* Option(PlayerPreferences* card, const std::string& name) {
    for (const auto& box : card->m_chooser->options())
        if (box && !box->m_optionEntries.empty() && box->m_optionEntries.front().name == name) return box.get();
    return nullptr;
}

// Filled one element at a time so that a single name still makes an array; a json value
// brace-initialised with one element can come out differently between compilers. The order given
// is kept, and array comparison depends on it.
nlohmann::json Names(std::initializer_list<const char*> names) {
    nlohmann::json list = nlohmann::json::array();
    for (const char* n : names) list.push_back(n);
    return list;
}

class ProfileCardTest : public ZorvikTest::SessionAppsTest {
protected:
    // Options for each app these tests start. The build callback sets up the screen globals, the
    // dialog host and the people services, on which the card, its prompts and the friend lookups
    // rely.
    static ZorvikTest::SessionAppOptions Lists() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
        };
        return o;
    }
    ZorvikTest::StandInProfiles& profiles() { return backend.Area<ZorvikTest::StandInProfiles>(); }
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }
    // The account goes in as one path segment and is therefore escaped. The result has to equal
    // the path the app uses, because it serves both as the key of a scripted reply and, behind
    // "doc:", as the preference key of the stored copy.
    static std::string ProfilePath(const std::string& account) {
        return "/user/" + Zorvik::ServerUtils::EscapePathParam(account) + "/profile";
    }
    // A hand-made record, not one from a People model, so the self flag has to be set here.
    // Without it the card would have nothing but an account id to tell the user from another
    // person.
    static PersonPtr Self(const SessionApp& m) {
        auto p = std::make_shared<Zorvik::Person>();
        p->accountID = m.account;
        p->isSelf(true);
        return p;
    }
    // Opens m's connections screen and shows the card for the person, a
    // clone of the shipped card template under the screen.
    PlayerPreferences* OpenCard(SessionApp& m, const PersonPtr& person) {
        // The screen is not ready as soon as Show returns. The card is cloned under its root, so
        // the wait for nodeUI has to come before the cloning.
        m.Do([] { Zorvik::ConnectionScreenUI::Show(); });
        EXPECT_TRUE(Run([&] { return m.Do([] { return Zorvik::ConnectionScreenUI::nodeUI() != nullptr; }); }, 60 * 5));
        PlayerPreferences* card = m.Do([&]() -> PlayerPreferences* {
            auto tmpl = Engine::Resources::Load<Engine::Template>("UI/Connections/ProfileCard");
            Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
            // A value-returning function cannot use the ASSERT macros, so each failure here ends
            // in null, which is recorded once below and which callers must check before using the
            // card.
            if (!tmpl || !root) return nullptr;
            auto* go = Zorvik::SceneObjectExt::CloneTemplate(tmpl, root->transform(), "ProfileCard", true);
            return go ? go->GetComponent<PlayerPreferences>() : nullptr;
        });
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        // A predicate that stays false makes Run use up its whole count, so this is a plain wait
        // of two steps. The clone gets them before ShowMenu, and the shown card gets two more
        // before the caller reads it.
        Run([] { return false; }, 2);
        m.Do([&] { card->ShowMenu(person); });
        Run([] { return false; }, 2);
        return card;
    }
    // Opens m's connections screen and the person menu on the user's own
    // record of the bubble view's model; with spectating on the menu shows
    // the card in place of a grid.
    PlayerPreferences* OpenOwnCardFromMenu(SessionApp& m) {
        m.Do([] { Zorvik::ConnectionScreenUI::Show(); });
        // Finds the view afresh on each call instead of keeping a pointer, since the screen and
        // its view appear only some steps after Show.
        const auto bubbles = [] {
            Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
            return root && root->m_bubblesView ? root->m_bubblesView->GetComponent<Zorvik::ConnectionScreenBubbleView>()
                                               : nullptr;
        };
        // The menu needs four things at once: the view, its people model, the user's own record in
        // that model and the menu object. They are awaited together because each can arrive at a
        // different step.
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                auto* view = bubbles();
                return view && view->people() && view->people()->GetPerson(m.account) && view->m_connectionScreenViews &&
                       view->m_connectionScreenViews->m_menu;
            });
        }, 60 * 10)) << "the bubble view never held the user";
        // The checks are repeated because the EXPECT above records a timeout without stopping, and
        // the pointers must not be followed then.
        return m.Do([&]() -> PlayerPreferences* {
            auto* view = bubbles();
            if (!view || !view->m_connectionScreenViews || !view->m_connectionScreenViews->m_menu) return nullptr;
            Zorvik::ConnectionScreenPersonMenu* menu = view->m_connectionScreenViews->m_menu.get();
            menu->ShowPersonMenu(view->people()->GetPerson(m.account), view);
            // A null grid shows that the menu took the card branch. This holds only if spectating
            // was enabled before the menu was opened.
            EXPECT_EQ(menu->grid(), nullptr);
            return menu->profileCard();
        });
    }
};

// Follows one mode change through the whole path: tick boxes, prompt, live setting and stored
// preference on one app, then presence and the People model on the other.
TEST_F(ProfileCardTest, ChangingTheOwnModeFromThreeToFivePromptsStoresItAndAFriendReadsItFromPresence) {
    auto& ada = AddApp("Ada", Lists());
    auto& ben = AddApp("Ben", Lists());
    ASSERT_TRUE(AllOnline());
    // Each call sets one side of the relation, so a mutual friendship takes two.
    people().SetRelation(ada.account, ben.account, "FRIEND", 0);
    people().SetRelation(ben.account, ada.account, "FRIEND", 0);
    people().SetClient(ada.account, Zorvik::ServerUtils::ToBase64URL(SessionApp::Id(ada)->Bytes()));
    // Ben can only match presence to Ada once his friend entry carries her client id, which comes
    // from the backend some time after it was set above.
    ASSERT_TRUE(Run([&] {
        return ben.Do([&] {
            const auto f = Zorvik::Friends::Find(ada.account);
            return f && f->clientId;
        });
    }, 60 * 60));
    // Declared before the model that is given its address, so it is destroyed after the model even
    // when an ASSERT ends the test early.
    QuietView view;
    std::unique_ptr<Zorvik::People> model;
    // The model is made inside Ben's Do, and released there at the end, so that it works against
    // his app's services and not Ada's.
    ben.Do([&] {
        model = std::make_unique<Zorvik::People>();
        model->Init(&view);
    });
    // Refreshes the model on every poll, because the record is only as new as the last
    // RefreshStatus. Requiring isOnline as well keeps an offline record that happens to hold the
    // wanted number from passing.
    const auto bensRecordOfAda = [&](std::int32_t mode) {
        return Run([&] {
            return ben.Do([&] {
                model->RefreshStatus();
                const auto p = model->GetPerson(ada.account);
                return p && p->isOnline && p->personalSpectateMode == mode;
            });
        }, 60 * 30);
    };

    ada.Do([] { NetSessions::m_spectableMode(NetSessions::NoSpectate | NetSessions::AllowSpectate); });
    // Seeing 3 at Ben's end first proves that the link works, so the later 5 can only be the new
    // choice arriving.
    ASSERT_TRUE(bensRecordOfAda(3));
    // Has to come before the menu is opened, since the menu chooses between grid and card at that
    // moment.
    EnableSpectating(ada);
    PlayerPreferences* card = OpenOwnCardFromMenu(ada);
    ASSERT_NE(card, nullptr);
    Zorvik::SpectatePreferences* panel = ada.Do([&] { return card->m_spectatePanel.get(); });
    ASSERT_NE(panel, nullptr);
    ada.Do([&] {
        EXPECT_EQ(Label(card->m_myCard->m_spectatorsText), "0") << "allowed without permission: the count alone";
        Press(card->m_myCard->m_spectatorsButton.get());
    });
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return panel->IsShown(); }); }, 60));
    ada.Do([&] {
        EXPECT_TRUE(Ticked(panel->allowSpectate.get()));
        EXPECT_FALSE(Ticked(panel->friendsOnly.get()));
        EXPECT_FALSE(Ticked(panel->requirePermission.get()));
        // An ASSERT inside a lambda leaves just the lambda; the test body goes on after the Do
        // call.
        ASSERT_EQ(panel->shown().size(), 3u);
        for (const auto& box : panel->shown()) EXPECT_TRUE(box->gameObject()->activeSelf());
        auto* rt = panel->gameObject()->GetComponent<Engine::RectTransform>();
        // The panel is 100 high plus 35 for each visible box: 205 with three boxes, and 135 once
        // only the first is left.
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, 100 + 3 * 35);
        // Friends only on, then allowing off: 5, with the lower boxes hidden.
        Press(Tick(panel->friendsOnly.get()));
        // This has to be the second press, because it hides the box pressed before it. The hidden
        // tick still counts: 3 gains 4 and becomes 7, then loses 2 and leaves 5.
        Press(Tick(panel->allowSpectate.get()));
        EXPECT_EQ(panel->ChosenMode(), 5);
        EXPECT_FALSE(panel->friendsOnly->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, 100 + 35);
        // Closing compares the chosen 5 with the current 3. As they differ, the prompt comes up
        // instead of the panel simply closing.
        Press(panel->m_closeButton.get());
    });
    ASSERT_TRUE(Run([&] {
        return ada.Do([] { return ZorvikTest::DialogWithText(Text(LocalizedStrings::Notifications_DoYouAcceptSettings)); }) !=
               nullptr;
    }, 60));
    EXPECT_TRUE(ada.LoggedStarting(Zorvik::SpectatePreferences::kFlagsDifferLog));
    ada.Do([&] {
        EXPECT_TRUE(panel->IsShown()) << "the panel waits for the answer";
        // Until the prompt is answered the choice exists only in the panel; the live mode is still
        // the old one.
        EXPECT_EQ(NetSessions::m_spectableMode(), 3);
        ASSERT_TRUE(ZorvikTest::PressDialog(
            ZorvikTest::DialogWithText(Text(LocalizedStrings::Notifications_DoYouAcceptSettings)), Zorvik::DialogButtons::yes));
    });
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return !panel->IsShown(); }); }, 60));
    ada.Do([&] {
        // A yes has to change both the running value and the stored preference, or the choice
        // would be lost at the next start.
        EXPECT_EQ(NetSessions::m_spectableMode(), 5);
        EXPECT_EQ(Zorvik::DBPrefs::GetInt(NetSessions::SpectateModeKey), 5);
    });
    EXPECT_TRUE(bensRecordOfAda(5)) << "Ben's model never read the new mode from Ada's presence";
    Run([] { return false; }, 2);
    // The spectator text follows the mode each frame.
    for (const auto& [mode, text] : {std::pair{5, std::string("Off")}, std::pair{19, std::string("0 of 20")},
                                     std::pair{3, std::string("0")}, std::pair{1, std::string("Off")}}) {
        // The init-capture is needed because a structured binding cannot be captured by name in
        // C++17. A mode containing 2 shows a count, as 3 and 19 do; 5 and 1 lack it and show
        // "Off".
        ada.Do([mode = mode] { NetSessions::m_spectableMode(mode); });
        Run([] { return false; }, 2);
        EXPECT_EQ(ada.Do([&] { return Label(card->m_myCard->m_spectatorsText); }), text) << "mode " << mode;
    }
    // Released in Ben's app, where it was made, while that app still exists.
    ben.Do([&] { model.reset(); });
}

TEST_F(ProfileCardTest, TheChooserTakesNoTickBeforeTheProfileDocumentThenQueuesTheWholeSetAndSevenOptionsScroll) {
    auto& ada = AddApp("Ada", Lists());
    ASSERT_TRUE(AllOnline());
    // Seven interests and six languages lie on the two sides of the limit at which the chooser
    // starts to scroll.
    backend.SetDocument("/configuration/interests",
                        nlohmann::json{{"interests", Names({"Art", "Chess", "Film", "Music", "Running", "Travel", "Yoga"})}}.dump());
    backend.SetDocument("/configuration/languages",
                        nlohmann::json{{"languages", Names({"Danish", "English", "French", "German", "Polish", "Welsh"})}}.dump());
    nlohmann::json stored = profiles().Profile(ada.account).value_or(nlohmann::json::object());
    stored["interests"] = Names({"Music"});
    profiles().SetProfile(ada.account, stored);
    // No copy of the profile document yet, and the backend fails it.
    const std::string path = ProfilePath(ada.account);
    // The count of -1 keeps the failure up until ClearScripts. It is in place before the copies
    // are dropped, so no new read can succeed in between.
    backend.Script("GET", path, {.status = 500}, -1);
    ada.Do([&] {
        // Both copies have to go: the subscribed document in memory and the one kept in the
        // preferences. Either could otherwise supply the profile despite the failing backend.
        Zorvik::DocumentSync::instance()->UnsubscribeFull(path);
        Zorvik::DBPrefs::DeleteKey("doc:" + path);
    });

    PlayerPreferences* card = OpenCard(ada, Self(ada));
    ASSERT_NE(card, nullptr);
    // With both option lists loaded, the profile document is the one thing still lacking, so a
    // chooser that stays shut can be put down to that.
    ASSERT_TRUE(Run([&] {
        return ada.Do([] {
            const auto* a = Zorvik::ConnectionScreenUI::interestsList();
            const auto* b = Zorvik::ConnectionScreenUI::languagesList();
            return a && *a && b && *b;
        });
    }, 60 * 10));
    ada.Do([&] {
        EXPECT_FALSE(card->documentApplied());
        // The stored "Music" is not known to the card yet, so it shows the text for no interests.
        EXPECT_EQ(Label(card->m_myCard->m_interestsText), Text(LocalizedStrings::Connections_NoneGiven));
        Press(card->m_myCard->m_interestsButton.get());
        EXPECT_FALSE(card->m_chooser->IsShown()) << "a tick now would store a partial set as the whole value";
        EXPECT_TRUE(card->m_chooser->options().empty());
    });
    // The refused press must not have left an update of this type at the backend. A row without a
    // type reads as empty and passes.
    for (const auto& [id, row] : profiles().Updates()) EXPECT_NE(row.value("type", ""), "in");

    backend.ClearScripts();
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return card->documentApplied(); }); }, 60 * 30));
    ada.Do([&] {
        // The wanted value is a std::set, so the order in the document does not matter and names
        // come out sorted.
        EXPECT_EQ(card->m_myInterests, (std::set<std::string>{"Music"}));
        Press(card->m_myCard->m_interestsButton.get());
        ASSERT_TRUE(card->m_chooser->IsShown());
        ASSERT_EQ(card->m_chooser->options().size(), 7u);
        ASSERT_NE(card->m_chooser->scrollBar(), nullptr);
        EXPECT_TRUE(card->m_chooser->scrollBar()->gameObject()->activeSelf()) << "7 options scroll";
        EXPECT_TRUE(Ticked(Option(card, "Music")));
        EXPECT_FALSE(Ticked(Option(card, "Travel")));
        Press(Tick(Option(card, "Travel")));
        EXPECT_EQ(card->m_myInterests, (std::set<std::string>{"Music", "Travel"}));
        // The card shows the first name in sorted order, and dots when there are more: "Music"
        // comes before "Travel".
        EXPECT_EQ(Label(card->m_myCard->m_interestsText), "Music...");
    });
    // The update is queued and so arrives later than the tick. It carries the full sorted list;
    // sending only "Travel" would wipe out "Music", because the value is replaced as a whole.
    ASSERT_TRUE(Run([&] {
        const auto p = profiles().Profile(ada.account);
        return p && p->value("interests", nlohmann::json()) == Names({"Music", "Travel"});
    }, 60 * 60)) << "the stand-in's profile never held the whole set";

    // A release part-way down glides to the nearest whole row in the
    // direction of the drag: 40 of 100 over 6 rows of 35 is 84, back up to 70.
    const auto rowY = [&](const std::string& option) {
        return ada.Do([&] { return Option(card, option)->rectTransform()->anchoredPosition().y; });
    };
    ada.Do([&] {
        // The first call puts the bar at the bottom so that the second, down to 40, counts as an
        // upward drag. Coming from above, 84 settles on 70 and not on 105.
        Zorvik::VRSlider* bar = card->m_chooser->scrollBar();
        bar->valueSetter(bar, 100, true);
        bar->valueSetter(bar, 40, true);
    });
    // Gives the glide time to end; the row positions are only exact at rest.
    Run([] { return false; }, 60);
    EXPECT_NEAR(rowY("Art"), 10 + 100, 0.01) << "offset 35 x 1 x 70 / 245 above the first row's place";
    // Yoga is the seventh row, six heights of 35 below Art, and moves by the same offset: 10 - 210
    // + 100 is -100.
    EXPECT_NEAR(rowY("Yoga"), 10 - 6 * 35 + 100, 0.01);
    // The bar follows the rows to their resting place: 70 of 210 is a third of its range of 100.
    EXPECT_NEAR(ada.Do([&] { return card->m_chooser->scrollBar()->value; }), 100.0f / 3, 0.01);

    // Six languages fit without a scroll bar.
    ada.Do([&] {
        // The chooser is still open with the interests. Pressing the other button refills it in
        // place, and its scroll bar object remains but is switched off.
        Press(card->m_myCard->m_languagesButton.get());
        ASSERT_TRUE(card->m_chooser->IsShown());
        ASSERT_EQ(card->m_chooser->options().size(), 6u);
        ASSERT_NE(card->m_chooser->scrollBar(), nullptr);
        EXPECT_FALSE(card->m_chooser->scrollBar()->gameObject()->activeSelf()) << "6 options fit";
        Press(Tick(Option(card, "Welsh")));
        // Read in the same call as the tick, so the local profile must take the change at once,
        // ahead of any answer from the backend. With no profile, the lookup on a null json value
        // gives null and the comparison fails.
        EXPECT_EQ(Zorvik::Profile::instance()->profile.value_or(nlohmann::json())["languages"], Names({"Welsh"}));
    });
}

TEST_F(ProfileCardTest, AnotherPersonsDocumentShowsAsTextTagsAndAllAndIsReadEveryTenSeconds) {
    auto& ada = AddApp("Ada", Lists());
    ASSERT_TRUE(AllOnline());
    // Stored with its brackets escaped ("]]" for "]", "][" for "["); shown
    // unescaped, with no short names or emoticons made pictures.
    const std::string stored = "<color=red>hi</color><size=400>big :smile: :) a]]b x][y";
    const std::string about = "<color=red>hi</color><size=400>big :smile: :) a]b x[y";
    // Bob exists only as a document at the backend and has no app. He gives no languages, which
    // leads to the text for none on his card.
    profiles().SetProfile("b0b", {{"name", "Bob"}, {"interests", Names({"Chess", "<b>Go</b>", "Art"})}, {"about", stored}});
    auto bob = std::make_shared<Zorvik::Person>();
    bob->accountID = "b0b";
    bob->name = "Bob";
    bob->isPlayingRecording = true;
    PlayerPreferences* card = OpenCard(ada, bob);
    ASSERT_NE(card, nullptr);
    // The texts are set when the card is shown, from the copy the first
    // reading stored; shown again (as the next opening of the menu does).
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return card->documentApplied(); }); }, 60 * 5));
    ada.Do([&] { card->ShowMenu(bob); });
    ada.Do([&] {
        Zorvik::PreferenceCard* theirs = card->m_theirCard.get();
        ASSERT_TRUE(theirs && theirs->IsShown());
        EXPECT_FALSE(card->m_myCard->IsShown());
        EXPECT_EQ(Label(theirs->m_locationText), Text(LocalizedStrings::Connections_WatchingReplay));
        EXPECT_EQ(theirs->m_aboutText->ReadBackText(), about) << "the tags show as text";
        // The names are sorted by character code and "<" comes before the letters, so the tagged
        // name leads although the document lists Chess first.
        EXPECT_EQ(theirs->m_interestsText->ReadBackText(), "<b>Go</b>...");
        EXPECT_EQ(Label(theirs->m_languagesText), Text(LocalizedStrings::Connections_NoneGiven));
        Press(theirs->m_interestsButton.get());
        ASSERT_TRUE(card->m_infoBox && card->m_infoBox->gameObject()->activeSelf());
        // The box gives the whole set where the card has room for one name, joined in the same
        // sorted order.
        EXPECT_EQ(card->m_infoBox->m_text->ReadBackText(), "<b>Go</b>, Art, Chess");
        Press(theirs->m_aboutButton.get());
        // The same box is used again for the other text, without being closed in between.
        EXPECT_EQ(card->m_infoBox->m_text->ReadBackText(), about);
        EXPECT_EQ(card->m_preferencesPath, "/user/b0b/profile");
    });
    // A change at the backend reaches the card within its 10 s refresh; the
    // sets only grow and the texts stay until a choice.
    profiles().SetProfile("b0b", {{"name", "Bob"}, {"interests", Names({"Zen"})}, {"about", "later"}});
    // Despite its name, m_myAbout holds the text of the person the card shows, here Bob's. The
    // limit is longer than the refresh interval, so at least one refresh falls within it.
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return card->m_myAbout == std::optional<std::string>("later"); }); },
                    60 * 15));
    ada.Do([&] {
        EXPECT_EQ(card->m_myInterests, (std::set<std::string>{"<b>Go</b>", "Art", "Chess", "Zen"}));
        EXPECT_EQ(card->m_theirCard->m_aboutText->ReadBackText(), about);
    });
    // Not playing a recording: the session's name.
    bob->isPlayingRecording = false;
    bob->sessionName = "Lounge";
    // The location line is set when the card is shown, so the changed record has to be shown again
    // before the new text can be read.
    ada.Do([&] { card->ShowMenu(bob); });
    EXPECT_EQ(ada.Do([&] { return Label(card->m_theirCard->m_locationText); }), "Lounge");
}

TEST_F(ProfileCardTest, TheSpectateSettingsWaitForTheBusyNoticeStayShutOfflineAndStopClosesInnerPanesFirst) {
    auto& ada = AddApp("Ada", Lists());
    ASSERT_TRUE(AllOnline());
    PlayerPreferences* card = OpenCard(ada, Self(ada));
    ASSERT_NE(card, nullptr);
    Zorvik::SpectatePreferences* panel = ada.Do([&] { return card->m_spectatePanel.get(); });
    const std::string busy = ada.Do([] { return Text(LocalizedStrings::Notifications_OrbiqBusy); });
    // Setting the busy state and pressing happen in one Do, so no step of the app runs between
    // them.
    ada.Do([&] {
        Zorvik::SystemMenu::SetSystemBusy(true, Zorvik::SystemMenu::BusyReason::UserSet);
        Press(card->m_myCard->m_spectatorsButton.get());
    });
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return ZorvikTest::DialogWithText(busy) != nullptr; }); }, 60));
    ada.Do([&] {
        EXPECT_FALSE(panel->IsShown()) << "the notice comes first";
        ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(busy), Zorvik::DialogButtons::OK));
    });
    // The busy state is still set here. The notice only delays the panel: confirming it is enough
    // for the panel to open.
    ASSERT_TRUE(Run([&] { return ada.Do([&] { return panel->IsShown(); }); }, 60));
    // The info button explains the settings on every press.
    const std::string info = ada.Do([] { return Text(LocalizedStrings::Notifications_OrbiqInfoBox); });
    for (int press = 0; press < 2; ++press) {
        ada.Do([&] { Press(panel->m_infoButton.get()); });
        ASSERT_TRUE(Run([&] { return ada.Do([&] { return ZorvikTest::DialogWithText(info) != nullptr; }); }, 60))
            << "press " << press;
        ada.Do([&] { ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(info), Zorvik::DialogButtons::OK)); });
        // The dialog must be gone before the next pass, or the search there would find the old one
        // and the second press would prove nothing.
        ASSERT_TRUE(Run([&] { return ada.Do([&] { return ZorvikTest::DialogWithText(info) == nullptr; }); }, 60 * 3));
    }
    ada.Do([&] {
        Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);
        // Closed unchanged: no prompt; the card stays for a second Stop.
        EXPECT_FALSE(card->Stop(false));
        // The first Stop closes just the inner panel and answers false, meaning the card itself is
        // still open. No dialog appears, since the mode was not changed.
        EXPECT_FALSE(panel->IsShown());
        EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
        EXPECT_TRUE(card->m_myCard->IsShown());
        // With nothing left open inside, this Stop hides the card and answers true.
        EXPECT_TRUE(card->Stop(false));
        EXPECT_FALSE(card->m_myCard->IsShown());
        // The Stop above hid the card, so it has to be shown again before its button is pressed.
        card->ShowMenu(Self(ada));
        NetSessions::m_online(false);
        Press(card->m_myCard->m_spectatorsButton.get());
    });
    // The panel does not open within the press even when it is allowed to, so an immediate check
    // would pass in either case. The wait gives it time to appear.
    Run([] { return false; }, 30);
    EXPECT_FALSE(ada.Do([&] { return panel->IsShown(); })) << "the settings stay shut while the session list is offline";
}

}  // namespace
