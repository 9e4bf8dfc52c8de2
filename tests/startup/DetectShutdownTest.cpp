/*
 * Checks the orderly shutdown and the ways into it: a direct call, the two quit functions, the
 * exit confirmation and the engine's own quit notice. gracefullShutdown sets the shutting-down
 * flag, logs one line per stage and asks for the managers to be destroyed, which happens at the
 * end of the frame. The exit confirmation closes the menu, waits two frames, shows a dialog and
 * quits on yes alone. Log lines, compared in order, are the main evidence for the sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "startup/AppState.h"
#include "startup/DetectShutdown.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"
#include "support/MenuJournal.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AppState;
using Zorvik::DetectShutdown;
using Zorvik::DialogBox;
using Zorvik::SystemMenu;

// The lines are the same whether or not the managers exist, so the tests with and without them
// share this list.
const std::vector<std::string> kShutdownLines = {
    "DETECTSHUTDOWN:gracefullShutdown ...",
    "DETECTSHUTDOWN:gracefullShutdown ... AcntSync ...",
    "DETECTSHUTDOWN:gracefullShutdown ... NetOb...",
    "DETECTSHUTDOWN:gracefullShutdown ... Avtr...",
    "DETECTSHUTDOWN:gracefullShutdown ... SysMen...",
    "DETECTSHUTDOWN:gracefullShutdown ... done",
};

// Keeps the shutdown's own lines and any line containing " destroyed", in the order they were
// logged. Comparing the result as a whole therefore also catches a destroy that comes too early or
// one too many.
std::vector<std::string> ShutdownLines(ZorvikTest::RuntimeHarness& h) {
    std::vector<std::string> out;
    for (const auto& m : h.Messages())
        if (m.rfind("DETECTSHUTDOWN:", 0) == 0 || m.find(" destroyed") != std::string::npos) out.push_back(m);
    return out;
}

TEST(DetectShutdown, TakesTheManagersDownInOrder) {
    ZorvikTest::RuntimeHarness h;
    // Ref tests false once its object has been destroyed, which the checks at the end depend on. A
    // plain pointer would dangle there.
    Engine::Ref<Engine::GameObject> objects, avatar, menu;
    h.Build([&] {
        objects = Engine::GameObject::Create("NetObjects");
        objects->AddComponent<Zorvik::NetObjects>();
        avatar = Engine::GameObject::Create("LocalAvatar");
        avatar->AddComponent<Zorvik::ZorvikAvatar>()->_internal_init();
        menu = StartupTest::PlaceSystemMenu()->gameObject();
    });
    h.StepFrames(1);
    ASSERT_TRUE(Zorvik::NetObjects::exists() && SystemMenu::exists());

    // No frame has passed when the first comparison is made, so the log holds the progress lines
    // alone. The following step ends the frame and adds the two destroy lines.
    DetectShutdown::gracefullShutdown();
    EXPECT_TRUE(AppState::ShuttingDown());
    EXPECT_EQ(ShutdownLines(h), kShutdownLines) << "the destroys take effect at the end of the frame";
    h.StepFrames(1);
    std::vector<std::string> expected = kShutdownLines;
    // The avatar logs no such line, so its removal is checked through its Ref and LocalInstance
    // instead.
    expected.push_back("NetObjects: destroyed");
    expected.push_back("SystemMenu: destroyed");
    EXPECT_EQ(ShutdownLines(h), expected) << "the object layer goes before the system menu";
    EXPECT_FALSE(objects) << "the object layer's object is destroyed";
    EXPECT_FALSE(avatar) << "the local avatar's object is destroyed";
    EXPECT_FALSE(menu) << "the system menu's object is destroyed";
    EXPECT_FALSE(Zorvik::NetObjects::exists());
    EXPECT_FALSE(SystemMenu::exists());
    EXPECT_FALSE(Zorvik::ZorvikAvatar::LocalInstance());
    EXPECT_FALSE(Engine::Application::IsQuitRequested()) << "the shutdown itself does not quit";
}

// With no managers placed, the shutdown still runs through all its stages and logs no error for
// the absent ones.
TEST(DetectShutdown, SkipsManagersThatDoNotExist) {
    ZorvikTest::RuntimeHarness h;
    DetectShutdown::gracefullShutdown();
    EXPECT_EQ(ShutdownLines(h), kShutdownLines);
    h.ExpectNoErrors();
}

TEST(DetectShutdown, QuittingRunsTheShutdownFirst) {
    for (bool to3D : {false, true}) {
        ZorvikTest::RuntimeHarness h;
        to3D ? AppState::QuitTo3D() : AppState::QuitTo2D();
        h.ExpectLoggedInOrder({to3D ? "### ### ### Appstate.QuitTo3D" : "### ### ### Appstate.QuitTo2D",
                               "DETECTSHUTDOWN:gracefullShutdown ...", "DETECTSHUTDOWN:gracefullShutdown ... done"});
        EXPECT_TRUE(Engine::Application::IsQuitRequested());
    }
}

// Carries a running exit confirmation from StartExit to a test. The harness is held by pointer, so
// returning the struct leaves it at the same address, and the dialog reference is released before
// the harness because members are destroyed in reverse order.
struct ExitRun {
    std::unique_ptr<ZorvikTest::RuntimeHarness> h = std::make_unique<ZorvikTest::RuntimeHarness>();
    Engine::Ref<DialogBox> dialog;
};

// Starts the exit confirmation from an open system menu and steps until its
// dialog is up.
ExitRun StartExit() {
    ExitRun run;
    run.h->Build([] {
        Engine::GameObject::Create("DetectShutdown")->AddComponent<DetectShutdown>();
        StartupTest::PlaceSystemMenu();
        ZorvikTest::AddDialogHost();
    });
    run.h->StepFrames(1);
    ZorvikTest::MenuJournal journal;
    SystemMenu::Open();
    // EXPECT is used throughout this function because the ASSERT macros return without a value and
    // would not compile here. Callers therefore assert that the dialog exists before they use it.
    EXPECT_TRUE(journal.Opened());
    // The menu is closed inside this call, but the dialog is not created until two frames later.
    // Stepping fewer frames would leave run.dialog empty.
    DetectShutdown::HandleOptionsMenuQuit();
    EXPECT_TRUE(journal.Closed()) << "the menu closes first";
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty()) << "two frames pass before the question";
    run.h->StepFrames(2);
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    run.dialog = Engine::Ref<DialogBox>(ZorvikTest::LastDialog());
    return run;
}

TEST(DetectShutdown, ExitConfirmationNoKeepsTheAppRunning) {
    ExitRun run = StartExit();
    ASSERT_TRUE(run.dialog);
    EXPECT_EQ(run.dialog->text(), Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_ConfirmExit).value());
    EXPECT_NE(run.dialog->ButtonBubble(DialogBox::Buttons::yes), nullptr) << "yes on the left";
    EXPECT_NE(run.dialog->ButtonBubble(DialogBox::Buttons::no), nullptr) << "no on the right";
    // Position is compared, not just presence, so swapping the two buttons would fail.
    EXPECT_LT(run.dialog->ButtonBubble(DialogBox::Buttons::yes)->GetPos().x,
              run.dialog->ButtonBubble(DialogBox::Buttons::no)->GetPos().x);
    // Five frames without an answer: the routine must still be waiting, and the press below must
    // still reach it.
    run.h->StepFrames(5);
    run.h->ExpectLoggedInOrder({"OptionsMenu.HandleExit", "OptionsMenu.HandleExit - waiting for dialog box result"});
    ASSERT_TRUE(ZorvikTest::PressDialog(run.dialog, DialogBox::Buttons::no));
    run.h->StepFrames(2);
    // The log joins the answer directly to "was", hence "wasno" here and "wasyes" and "wasnone" in
    // the tests below.
    run.h->ExpectLogged("OptionsMenu.HandleExit - Dialog box result wasno");
    EXPECT_FALSE(AppState::ShuttingDown());
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    EXPECT_TRUE(SystemMenu::exists());
}

TEST(DetectShutdown, ExitConfirmationYesQuits) {
    ExitRun run = StartExit();
    ASSERT_TRUE(run.dialog);
    ASSERT_TRUE(ZorvikTest::PressDialog(run.dialog, DialogBox::Buttons::yes));
    run.h->StepFrames(2);
    // The order shows the whole chain: the answer leads to QuitTo3D, that runs the shutdown to its
    // last line, and the menu is destroyed afterwards, all within two frames.
    run.h->ExpectLoggedInOrder({"OptionsMenu.HandleExit - Dialog box result wasyes", "### ### ### Appstate.QuitTo3D",
                                "DETECTSHUTDOWN:gracefullShutdown ... done", "SystemMenu: destroyed"});
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST(DetectShutdown, AnExitDialogClosedWithoutAnAnswerLeavesTheAppRunning) {
    ExitRun run = StartExit();
    ASSERT_TRUE(run.dialog);
    // Closing without pressing a button ends the wait with the result "none", which is handled
    // like a no.
    run.dialog->Close();
    run.h->StepFrames(2);
    run.h->ExpectLogged("OptionsMenu.HandleExit - Dialog box result wasnone");
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

TEST(DetectShutdown, ApplicationQuitSetsTheFlag) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { Engine::GameObject::Create("DetectShutdown")->AddComponent<DetectShutdown>(); });
    h.StepFrames(1);
    // The flag is checked with no frame in between, so it has to be set during the notification
    // itself.
    Engine::Application::NotifyQuit();
    EXPECT_TRUE(AppState::ShuttingDown());
}

}  // namespace
