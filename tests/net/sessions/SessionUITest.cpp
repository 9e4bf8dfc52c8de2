// The sessions in a runtime without the user interface (no notification
// queue): nothing is shown, and the prompts that wait for an answer end
// unanswered instead of waiting for a dialog or a box that never comes.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "backend/Features.h"
#include "experiences/ExperienceWorld.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetValue.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"
#include "support/DialogAnswers.h"
#include "ui/bubbles/NodeUI.h"
#include "support/NotificationDriver.h"
#include "support/BoxAnswers.h"
#include "ui/panes/VRBox.h"

using namespace Zorvik;
using Modes = NetSessions::SpectateModes;

namespace {

TEST(SessionUIAbsent, NothingIsShownAndTheSpectateModePromptsEndUnanswered) {
    ZorvikTest::ExperienceResources resources;
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.name = "no-ui", .resourcesPath = resources.path()});
    h.Log().SetCapture(true);
    Engine::GameObject::Create("Features")->AddComponent<Features>()->enabledFeatures =
        std::set<Feature>{Feature::Spectate};
    Engine::GameObject::Create("NetSessions")->AddComponent<NetSessions>();
    h.StepFrames(1);
    ASSERT_FALSE(SessionUI::HasSource());

    constexpr std::int32_t Open = Modes::NoSpectate | Modes::AllowSpectate;
    NetSessions::m_spectableMode(Modes::NoSpectate);
    int answered = 0;
    NetSessions::PromptToSaveChanges(Open, [&] { ++answered; });
    h.StepFrames(2);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(NetSessions::m_spectableMode(), Modes::NoSpectate) << "nobody said yes";
    NetSessions::PromptToSaveChanges(Open, [&] { ++answered; });
    h.StepFrames(2);
    EXPECT_EQ(answered, 2) << "the first prompt does not stay up";

    // A new host with spectators has no box to choose in: the session's mode stays.
    constexpr std::int32_t Theirs = Open | Modes::PermissionSpectate;
    auto adopted = ZorvikTest::RemoteSession("Lounge", true);
    adopted->info.m_payload["Spectate"] = NetValue(Theirs);
    adopted->AddSpectator(ClientGUID::MakeNew("watcher"), "W");
    NetSessions::HandleOnBecomeHost(adopted.get(), 0, 1, true);
    h.StepFrames(2);
    EXPECT_EQ(NetSessions::m_spectableMode(), Theirs);
    EXPECT_FALSE(VRBox::waitingForButton());

    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
    EXPECT_TRUE(ZorvikTest::OpenBoxes().empty());
}

}  // namespace
