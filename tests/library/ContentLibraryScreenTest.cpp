// The library screen's root: one screen at a time from the app's own
// template, opened on its first pane by mode, forgotten at once when that
// pane is popped and gone half a second later.

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "library/ContentLibraryUI.h"
#include "menus/SystemMenu.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "library/pages/RecordDialog.h"
#include "support/LibraryScreen.h"
#include "support/RuntimeHarness.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

// Opens the library screen in a harness whose frames are stepped by hand, and checks which pane is
// on top and when the screen object dies. Screens are opened through LibraryScreen,
// ContentLibraryUI or SystemMenu and closed by popping the first pane off the UIStack. Closing has
// two stages: the static state clears with the pop, while the object lives on for some frames. A
// test that needs the old screen gone must therefore step frames after the pop.
class ContentLibraryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZorvikLoopback::AddDialogHost();
        h.StepFrames(2);
    }
    // Counts objects instead of asking IsActive, because IsActive is already false while a closed
    // screen still waits for its destruction.
    static std::size_t Screens() { return Engine::Object::FindObjectsOfType<ContentLibraryUI>(true).size(); }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(ContentLibraryScreenTest, TheLibraryModeOpensTheMainPageAndBackingOutClosesAtOnceAndDestroysLater) {
    ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
    ContentLibraryUI* root = LibraryScreen::Root();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->m_mainPage);
    EXPECT_EQ(LibraryScreen::TopPane(), root->m_mainPage->gameObject());
    h.StepFrames(3);
    EXPECT_TRUE(root->m_mainPage->gameObject()->activeInHierarchy());

    // Taken before the pop, since the static pointers are cleared by it. The Ref turns false once
    // its object is destroyed, which the raw root pointer can't show.
    Engine::Ref<Engine::GameObject> screen(ContentLibraryUI::m_contentLibraryObj());
    ASSERT_TRUE(screen);
    UIStack::instance()->Pop();
    EXPECT_FALSE(ContentLibraryUI::IsActive()) << "false as soon as the first pane is popped";
    EXPECT_EQ(ContentLibraryUI::m_contentLibraryUI(), nullptr);
    h.StepFrames(24);  // 0.4 s
    EXPECT_TRUE(screen) << "the object stays for half a second";
    h.StepFrames(12);  // 0.6 s
    EXPECT_FALSE(screen) << "and is then destroyed, children with it";
    EXPECT_EQ(Screens(), 0u);

    // A new screen opens at once after the close, before the old one went.
    ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
    // No frame is stepped between this pop and the next open, so the first screen is still waiting
    // to be destroyed when the second one appears. Its late end must not count against the new
    // screen.
    UIStack::instance()->Pop();
    ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
    EXPECT_TRUE(ContentLibraryUI::IsActive());
}

TEST_F(ContentLibraryScreenTest, ASecondOpenOrARecordDialogWhileOpenChangesNothing) {
    ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
    ContentLibraryUI* root = LibraryScreen::Root();
    // Measured with the main page open, so a pane pushed by one of the calls below would change
    // the depth.
    const auto depth = UIStack::instance()->GetObjectStack().size();
    ContentLibraryUI::Create(ContentLibraryOpenAs::asContentLibrary);
    // Differs from the open screen in its mode and also carries an id, so the refusal can't rest
    // on the two requests being equal.
    ContentLibraryUI::Create(ContentLibraryOpenAs::asPublishSelector, "someone-else-0001");
    ContentLibraryUI::ShowRecordDialog();
    h.StepFrames(3);
    EXPECT_EQ(Screens(), 1u);
    EXPECT_EQ(LibraryScreen::Root(), root);
    EXPECT_EQ(UIStack::instance()->GetObjectStack().size(), depth);
    EXPECT_EQ(LibraryScreen::TopPane(), root->m_mainPage->gameObject());
    ASSERT_TRUE(root->m_recordDialog);
    EXPECT_FALSE(root->m_recordDialog->gameObject()->activeSelf()) << "the record dialog is not shown";
}

TEST_F(ContentLibraryScreenTest, AnUnknownModeOpensTheMainPage) {
    for (int mode : {4, -1, 99}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(LibraryScreen::Open(static_cast<ContentLibraryOpenAs>(mode)));
        ContentLibraryUI* root = LibraryScreen::Root();
        EXPECT_EQ(LibraryScreen::TopPane(), root->m_mainPage->gameObject());
        UIStack::instance()->Pop();
        EXPECT_FALSE(ContentLibraryUI::IsActive());
        // 40 frames are about 0.67 s, longer than the half second a closed screen lives, so the
        // next mode starts without a leftover.
        h.StepFrames(40);
    }
}

TEST_F(ContentLibraryScreenTest, TheRecordDialogOpensOnTheSameScreenAndClosingItClosesTheScreen) {
    ContentLibraryUI::ShowRecordDialog();
    // The dialog comes with the same root object as the library, so the main page exists here too
    // but stays inactive.
    ContentLibraryUI* root = LibraryScreen::Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(LibraryScreen::TopPane(), root->m_recordDialog->gameObject());
    EXPECT_FALSE(root->m_mainPage->gameObject()->activeSelf()) << "only the dialog is shown";
    ContentLibraryUI::Create(ContentLibraryOpenAs::asContentLibrary);
    EXPECT_EQ(LibraryScreen::TopPane(), root->m_recordDialog->gameObject()) << "no library over the dialog";
    Engine::Ref<Engine::GameObject> screen(ContentLibraryUI::m_contentLibraryObj());
    UIStack::instance()->Pop();
    EXPECT_FALSE(ContentLibraryUI::IsActive());
    // 36 frames are 0.6 s, just past the half second.
    h.StepFrames(36);
    EXPECT_FALSE(screen);
}

TEST_F(ContentLibraryScreenTest, TheSystemMenusLibraryTaskOpensTheScreenOnceTheTutorialIsDone) {
    auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Profile>();
    // Marks the tutorial as done in the profile before the menu is asked for the library.
    profile->profile = nlohmann::json{{"completed", {{FileShareLibraryTutorial::COMPLETED_KEY, true}}}};
    h.StepFrames(2);
    SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asContentLibrary, std::nullopt);
    // The menu opens the screen from a task, so it may come some frames after the call and is
    // waited for.
    ASSERT_TRUE(h.RunUntil([] { return ContentLibraryUI::IsActive(); }, 10));
    ContentLibraryUI* root = LibraryScreen::Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(LibraryScreen::TopPane(), root->m_mainPage->gameObject());
    // Asks again while the screen is open; the five frames give a second task time to run before
    // the count.
    SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asContentLibrary, std::nullopt);
    h.StepFrames(5);
    EXPECT_EQ(Screens(), 1u);
}

}  // namespace
