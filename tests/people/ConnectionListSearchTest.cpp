// The connections screen's list search as the user types on the keyboard,
// signed in against the backend stand-in: the typed text is sent once a
// second while it changes, and enter sends a finished search whose people
// fill the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignedInPeople.h"
#include "people/ConnectionScreenListTabBar.h"
#include "people/ConnectionScreenListView.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "ui/panes/FlatKeyboard.h"

namespace {

class ConnectionListSearchTest : public ZorvikTest::SignedInPeople {
protected:
    // The texts of the name searches asked so far.
    std::vector<std::string> Searches() const {
        // Repeated texts are kept in the order they were asked, so the size counts requests; the
        // search sent by enter shows up as a second "ann".
        std::vector<std::string> texts;
        for (const auto& r : backend.Requests())
            if (r.path == "/user/search")
                for (const auto& [k, v] : r.query)
                    if (k == "search") texts.push_back(v);
        return texts;
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    static void Type(const std::string& keys) {
        Zorvik::FlatKeyboard* keyboard = Zorvik::FlatKeyboard::Current();
        ASSERT_TRUE(keyboard);
        if (keyboard->keyboard2D)
            keyboard->keyboard2D->Type(keyboard->keyboard2D->text() + keys);
        else
            keyboard->InputString += keys;
    }
};

TEST_F(ConnectionListSearchTest, TypedTextIsSearchedOnceASecondWhileItChangesAndEnterFillsTheList) {
    Start();
    // Both names hold "ann" inside them in lower case and Bob's doesn't, so a search for "ann" has
    // two matches.
    people().SetName("ANNA01", "Joanne");
    people().SetName("ANNE02", "Hannah");
    people().SetName("BOB003", "Bob");
    Zorvik::ConnectionScreenUI::Show();
    h.StepFrames(2);
    Zorvik::ConnectionScreenUI::ShowListView();
    h.StepFrames(2);
    Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
    ASSERT_TRUE(root && root->m_listView);
    auto* list = root->m_listView->GetComponent<Zorvik::ConnectionScreenListView>();
    auto* bar = list ? list->m_tabBar.get() : nullptr;
    ASSERT_TRUE(bar && bar->tabChoiceSearch);
    list->SelectTabSearch(*bar->tabChoiceSearch);
    h.StepFrames(1);
    ASSERT_TRUE(Zorvik::FlatKeyboard::Current());
    EXPECT_TRUE(bar->tabChoiceSearch->highlight);
    EXPECT_FALSE(bar->tabChoiceFriends->highlight);

    // An empty keyboard asks nothing.
    h.StepSeconds(1.5);
    EXPECT_TRUE(Searches().empty());
    Type("a");
    // The first letter's search must be out before more is typed, or "a" might never be sent by
    // itself.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Searches().size() == 1; }, 80));
    // The two letters come one frame apart, within the same one-second wait, so the next search is
    // "ann" and "an" is never asked.
    Type("n");
    h.StepFrames(1);
    Type("n");
    // This is long enough for several more one-second turns, which shows that unchanged text isn't
    // sent again.
    h.StepSeconds(3.5);
    EXPECT_EQ(Searches(), (std::vector<std::string>{"a", "ann"})) << "once per change, with the text typed";
    EXPECT_EQ(list->sortedPeople.size(), 2u) << "the typed search's people are listed";

    // Enter sends the text even though it hasn't changed since the last search, hence a third
    // request.
    Zorvik::FlatKeyboard::Current()->OnKeyEnter();
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Searches().size() == 3; }, 120));
    h.StepSeconds(1);
    EXPECT_EQ(Searches().back(), "ann");
    std::vector<std::string> listed;
    for (const auto& p : list->sortedPeople) listed.push_back(p->name);
    // The order is by name: Hannah comes first although her account id, ANNE02, sorts after
    // Joanne's ANNA01.
    EXPECT_EQ(listed, (std::vector<std::string>{"Hannah", "Joanne"}));
    EXPECT_EQ(list->m_scrollPosition, 0);
    EXPECT_EQ(Searches().size(), 3u) << "nothing more once enter was pressed";
}

}  // namespace
