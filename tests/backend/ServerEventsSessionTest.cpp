// A session the backend kills, sent on the event stream of signed-in apps on
// a relay on loopback: the client that is in it (named by the session's id)
// or hosts it (named by its account) leaves it for a session of its own; a
// kill of a session the client is not in changes nothing. Once back, the
// user is told why in a dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "standin/StandInEvents.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/http/SseClient.h"
#include "support/SessionApp.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using ZorvikTest::SessionApp;
using namespace Zorvik;

// The id of the session the app is in, in its 16-byte form.
std::array<std::uint8_t, 16> ActiveSessionOf(SessionApp& m) {
    return m.Do([] {
        NetSession* s = NetObjects::ActiveSession();
        return s && s->info.m_sessionID ? s->info.m_sessionID->Bytes() : std::array<std::uint8_t, 16>{};
    });
}

// The texts of the open dialogs with the single button OK.
std::vector<std::string> OkDialogs(SessionApp& m) {
    return m.Do([] {
        std::vector<std::string> texts;
        for (auto* d : ZorvikTest::OpenDialogs())
            if (d->ButtonBubble(DialogButtons::OK)) texts.push_back(d->text());
        return texts;
    });
}

class ServerEventsSessionTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : {a, b}) {
            m->Do([&] {
                // The system menu, as the boot places it, kept across the experiences' scenes.
                auto* menu = Engine::GameObject::Create("SystemMenu");
                Engine::Object::DontDestroyOnLoad(menu);
                menu->AddComponent<SystemMenu>();
                return m->profile.backend.object->AddComponent<ServerEvents>();
            });
            ASSERT_TRUE(Stream(*m, [&] { return m->h.LogContains("Subscribed to /user/" + m->account + "/events"); }));
        }
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // In the host's session and done loading its experience.
        ASSERT_TRUE(Run([&] {
            return b->Idle() && MemberOf(*a, *a, *b) && ActiveSessionOf(*b) == a->session &&
                   !b->Do([&] { return b->library->IsLoading(); });
        }));
    }

    // Frames of every app until cond holds; before each, the app's event
    // stream is given the time to deliver what it has (the harness settles a
    // stream's opening and what the stand-in pushes on it, not its end).
    bool Stream(SessionApp& m, const std::function<bool()>& cond, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            m.Do([] {
                if (ServerEvents::exists() && ServerEvents::instance()->sse)
                    if (Engine::SseClient* s = ServerEvents::instance()->sse->source())
                        s->WaitForActivity(std::chrono::milliseconds(200));
                return 0;
            });
            for (SessionApp* p : all) p->Frame();
        }
        return cond();
    }
    // Sends the kill to the app's stream and waits until it has been handled.
    void Kill(SessionApp& to, const std::string& host, const std::string& session, const std::string& reason = "test") {
        ASSERT_EQ(backend.Area<ZorvikTest::StandInEvents>().Send(
                      to.account, {{"type", "session-kill"}, {"host", host}, {"session", session}, {"reason", reason}}),
                  1u);
        const std::string handled =
            "Session " + session + " hosted by " + host + " was killed by the server. Reason: " + reason;
        ASSERT_TRUE(Stream(to, [&] { return to.h.LogContains(handled); }));
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(ServerEventsSessionTest, AKillNamingTheSessionTakesAMemberBackToItsOwnSession) {
    const std::string other = ServerUtils::ToBase64URL(std::array<std::uint8_t, 16>{0x11, 0x22});
    ASSERT_NO_FATAL_FAILURE(Kill(*b, a->account, other));
    for (int i = 0; i < 60; ++i)
        for (SessionApp* p : all) p->Frame();
    EXPECT_EQ(ActiveSessionOf(*b), a->session) << "not this client's session: nothing changes";
    EXPECT_TRUE(OkDialogs(*b).empty());

    ASSERT_NO_FATAL_FAILURE(Kill(*b, a->account, ServerUtils::ToBase64URL(a->session)));
    EXPECT_TRUE(OkDialogs(*b).empty()) << "not before the switch";
    // The dialog comes once the client is in a session of its own.
    bool homeWhenTold = false;
    ASSERT_TRUE(Run([&] {
        if (OkDialogs(*b).empty()) return false;
        homeWhenTold = b->Do([] { return NetObjects::ActiveSession() == NetSessions::LocalSession(); });
        return true;
    }));
    EXPECT_TRUE(homeWhenTold);
    EXPECT_EQ(OkDialogs(*b),
              std::vector<std::string>{b->Do([] { return ServerEvents::SessionKilledMessage("test"); })});
    ASSERT_TRUE(Run([&] {
        const auto now = ActiveSessionOf(*b);
        return now != a->session && now != std::array<std::uint8_t, 16>{} && !MemberOf(*a, *a, *b);
    }));
    EXPECT_EQ(ActiveSessionOf(*a), a->session) << "the host stays where it is";
    EXPECT_TRUE(OkDialogs(*a).empty());
}

TEST_F(ServerEventsSessionTest, AKillNamingThisAccountAsHostLeavesTheHostedSession) {
    ASSERT_NO_FATAL_FAILURE(Kill(*a, a->account, "any-session-text", ""));
    ASSERT_TRUE(Run([&] {
        const auto now = ActiveSessionOf(*a);
        return now != a->session && now != std::array<std::uint8_t, 16>{} && !OkDialogs(*a).empty();
    }));
    EXPECT_TRUE(a->Do([] { return NetObjects::ActiveSession() == NetSessions::LocalSession(); }));
    // No reason given: the unknown-reason text.
    const std::string unknown = a->Do([] {
        return LocalString::Get(LocalizedStrings::Notifications_Session_Killed_Reason_Unknown).value_or("");
    });
    EXPECT_FALSE(unknown.empty());
    EXPECT_EQ(OkDialogs(*a), std::vector<std::string>{unknown});
}

}  // namespace
