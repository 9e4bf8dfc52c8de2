#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "startup/AppState.h"
#include "startup/DetectShutdown.h"
#include "startup/StartupServices.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AppState;
using Zorvik::DetectShutdown;
using Zorvik::StartupServices;

const std::vector<std::string> kShutdownLines = {
    "DETECTSHUTDOWN:gracefullShutdown ...",
    "DETECTSHUTDOWN:gracefullShutdown ... AcntSync ...",
    "DETECTSHUTDOWN:gracefullShutdown ... NetOb...",
    "DETECTSHUTDOWN:gracefullShutdown ... Avtr...",
    "DETECTSHUTDOWN:gracefullShutdown ... SysMen...",
    "DETECTSHUTDOWN:gracefullShutdown ... done",
};

std::vector<std::string> ShutdownLines(ZorvikTest::RuntimeHarness& h) {
    std::vector<std::string> out;
    for (const auto& m : h.Messages())
        if (m.rfind("DETECTSHUTDOWN:", 0) == 0 || m.rfind("destroy ", 0) == 0) out.push_back(m);
    return out;
}

TEST(DetectShutdown, TakesTheManagersDownInOrder) {
    ZorvikTest::RuntimeHarness h;
    auto& services = StartupServices::Get();
    // Each manager's destruction logs where it falls in the order.
    services.hooks.destroyNetworkObjectManager = [] {
        Engine::Debug::Log("destroy net objects");
        return true;
    };
    services.hooks.destroySystemMenu = [] {
        Engine::Debug::Log("destroy system menu");
        return true;
    };
    Engine::Ref<Engine::GameObject> avatar;
    h.Build([&] {
        avatar = Engine::GameObject::Create("LocalAvatar");
        Zorvik::ZorvikAvatar::SetLocalInstance(avatar->AddComponent<Zorvik::ZorvikAvatar>());
    });

    DetectShutdown::gracefullShutdown();
    EXPECT_TRUE(AppState::ShuttingDown());
    EXPECT_EQ(ShutdownLines(h), (std::vector<std::string>{kShutdownLines[0], kShutdownLines[1], kShutdownLines[2],
                                                          "destroy net objects", kShutdownLines[3], kShutdownLines[4],
                                                          "destroy system menu", kShutdownLines[5]}));
    h.StepFrames(1);
    EXPECT_FALSE(avatar) << "the local avatar's object is destroyed";
    EXPECT_FALSE(Zorvik::ZorvikAvatar::LocalInstance());
    EXPECT_FALSE(Engine::Application::IsQuitRequested()) << "the shutdown itself does not quit";
}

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

struct ExitRun {
    std::unique_ptr<ZorvikTest::RuntimeHarness> h = std::make_unique<ZorvikTest::RuntimeHarness>();
    std::shared_ptr<StartupServices::Dialog> dialog;
};

// Starts the exit confirmation and steps until its dialog is up.
ExitRun StartExit() {
    ExitRun run;
    run.h->Build([] { Engine::GameObject::Create("DetectShutdown")->AddComponent<DetectShutdown>(); });
    run.h->StepFrames(1);
    DetectShutdown::HandleOptionsMenuQuit();
    auto& services = StartupServices::Get();
    EXPECT_EQ(services.systemMenuCloses(), 1);
    EXPECT_TRUE(services.dialogs().empty()) << "two frames pass before the question";
    run.h->StepFrames(2);
    EXPECT_EQ(services.dialogs().size(), 1u);
    if (!services.dialogs().empty()) run.dialog = services.dialogs().back();
    return run;
}

TEST(DetectShutdown, ExitConfirmationNoKeepsTheAppRunning) {
    ExitRun run = StartExit();
    ASSERT_TRUE(run.dialog);
    EXPECT_EQ(run.dialog->message(), Zorvik::LocalizedStrings::Menu_ConfirmExit);
    EXPECT_EQ(run.dialog->buttons(), StartupServices::Buttons::yesNo);
    run.h->StepFrames(5);
    run.h->ExpectLoggedInOrder({"OptionsMenu.HandleExit", "OptionsMenu.HandleExit - waiting for dialog box result"});
    run.dialog->Press(StartupServices::Button::no);
    run.h->StepFrames(2);
    run.h->ExpectLogged("OptionsMenu.HandleExit - Dialog box result wasno");
    EXPECT_FALSE(AppState::ShuttingDown());
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

TEST(DetectShutdown, ExitConfirmationYesQuits) {
    ExitRun run = StartExit();
    ASSERT_TRUE(run.dialog);
    run.dialog->Press(StartupServices::Button::yes);
    run.h->StepFrames(2);
    run.h->ExpectLoggedInOrder({"OptionsMenu.HandleExit - Dialog box result wasyes", "### ### ### Appstate.QuitTo3D",
                                "DETECTSHUTDOWN:gracefullShutdown ... done"});
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST(DetectShutdown, ApplicationQuitSetsTheFlag) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { Engine::GameObject::Create("DetectShutdown")->AddComponent<DetectShutdown>(); });
    h.StepFrames(1);
    Engine::Application::NotifyQuit();
    EXPECT_TRUE(AppState::ShuttingDown());
}

}  // namespace
