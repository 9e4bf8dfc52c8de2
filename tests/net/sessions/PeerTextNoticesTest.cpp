// Names from peers shown in notices and prompts: a join or spectate request,
// an invite, and a member leaving, each raised as the session layer and the
// control channel raise them, with every name of the hostile table. Each
// notice shows the name as typed, in the label's own size and colour.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RichTextLabel.h"
#include "support/HostileNames.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "support/SessionRecords.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"

using namespace Zorvik;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

class PeerTextNoticesTest : public ::testing::Test {
protected:
    ZorvikTest::ExperienceResources resources;

    PeerTextNoticesTest() : h(ZorvikTest::HarnessOptions{.name = "peer-text", .resourcesPath = resources.path()}) {
        h.Log().SetCapture(true);
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        auto* object = Engine::GameObject::Create("Sessions");
        object->AddComponent<NetSessions>();
        object->AddComponent<SessionConnector>();
        object->AddComponent<Friends>();
        Engine::GameObject::Create("ExperienceLibrary")->AddComponent<ExperienceLibrary>();
        h.StepFrames(1);
    }

    // The notification on the stack whose text starts or ends with `part`, once shown.
    Notification* Showing(const std::string& part) {
        Notification* found = nullptr;
        h.RunUntil(
            [&] {
                for (const auto& n : ZorvikTest::NotificationDriver::Stack_()->notificationStack)
                    if (n && n->text && n->text->ReadBackText().find(part) != std::string::npos) found = n.get();
                return found != nullptr;
            },
            2400);
        return found;
    }
    // Lets the stack empty before the next case.
    void Clear() {
        h.RunUntil([] { return ZorvikTest::NotificationDriver::Stack_()->notificationStack.empty(); }, 2400);
    }

    ZorvikTest::RuntimeHarness h;
};

}  // namespace

TEST_F(PeerTextNoticesTest, EveryNoticeShowsAHostileNameAsTypedInItsOwnSizeAndColour) {
    for (const std::string& name : ZorvikTest::HostileNames()) {
        SCOPED_TRACE(name);

        // A join request: the prompt whose Allow and Deny decide who enters.
        std::vector<NetSession::JoinResponse> joinAnswers;
        NetSession::AllSessions().OnJoinRequest.Raise(
            NetSessions::LocalSession(), "ACCT-J", name, ClientGUID::MakeNew("joiner"),
            NetSession::JoinResponseFunc([&](NetSession::JoinResponse r, std::int32_t) { joinAnswers.push_back(r); }));
        Notification* prompt = Showing(Text(LocalizedStrings::Notifications_JoinReq));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt, ZorvikTest::NotificationDriver::OpenPrompt());
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(prompt->text.get(), name + Text(LocalizedStrings::Notifications_JoinReq)));
        ASSERT_TRUE(ZorvikTest::NotificationDriver::Select(2));
        EXPECT_EQ(joinAnswers, std::vector<NetSession::JoinResponse>{NetSession::JoinResponse::Deny});
        Clear();

        // A spectate request.
        NetSession::AllSessions().OnSpectateRequest.Raise(
            NetSessions::LocalSession(), "ACCT-S", name, ClientGUID::MakeNew("spectator"),
            NetSession::SpectateResponseFunc([](NetSession::SpectateResponse) {}));
        prompt = Showing(Text(LocalizedStrings::Notification_WouldLikeToWatch));
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(prompt->text.get(), name));
        ASSERT_TRUE(ZorvikTest::NotificationDriver::Select(2));
        Clear();

        // An invite from the host of a known session.
        SessionGUID* invited = SessionGUID::MakeNew();
        NetSessions::AddSession(ZorvikTest::OtherHostsSession(invited, {.hostName = name}));
        ClientGUID* inviter = NetSessions::GetSessionInfo(invited)->GetHost()->m_clientID;
        std::vector<NetSession::InviteResponse> inviteAnswers;
        for (const auto& handler : std::vector(NetClient::Class().OnInvite))
            handler("HOSTACCT", name, invited, [&](NetSession::InviteResponse r) { inviteAnswers.push_back(r); }, inviter);
        prompt = Showing(Text(LocalizedStrings::Notifications_JoinInvite));
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(prompt->text.get(), Text(LocalizedStrings::Notifications_JoinInvite) + name));
        ASSERT_TRUE(ZorvikTest::NotificationDriver::Select(2));
        EXPECT_EQ(inviteAnswers, std::vector<NetSession::InviteResponse>{NetSession::InviteResponse::Decline});
        Clear();

        // A member of the local session leaves.
        NetSession::MemberInfo member;
        member.m_clientID = ClientGUID::MakeNew("member");
        member.m_clientIndex = 7;
        member.m_accountID = std::string("ACCT-M");
        member.m_displayName = name;
        NetSessions::LocalSession()->info.m_members.push_back(member);
        NetSessions::LocalSession()->ForceClientLeave(member.m_clientID, NetSession::ForceLeaveReason::ManualKick);
        Notification* left = Showing(Text(LocalizedStrings::Notifications_HasLeft));
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(left->text.get(), name + " " + Text(LocalizedStrings::Notifications_HasLeft)));
        Clear();
    }
}
