// A session the backend kills, sent on the event stream of signed-in apps on
// a relay on loopback: the client that is in it (named by the session's id)
// or hosts it (named by its account) leaves it for a session of its own; a
// kill of a session the client is not in changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "fixtures/backend/StandInEvents.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/SessionGUID.h"
#include "platform/http/SseClient.h"
#include "support/SessionApp.h"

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

class ServerEventsSessionTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : {a, b}) {
            m->Do([&] { return m->profile.backend.object->AddComponent<ServerEvents>(); });
            ASSERT_TRUE(Stream(*m, [&] { return m->h.LogContains("Subscribed to /user/" + m->account + "/events"); }));
        }
        b->Do([&] {
            NetClientWatcher::WatchClient(SessionApp::Id(*a));
            NetSessions::WatchSession(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return Knows(*b, *a); }));
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b) && ActiveSessionOf(*b) == a->session; }));
    }

    // Frames of every app until cond holds; before each, the app's event
    // stream is given the time to deliver what the stand-in sent it.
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
    void Kill(SessionApp& to, const std::string& host, const std::string& session) {
        ASSERT_EQ(backend.Area<ZorvikTest::StandInEvents>().Send(
                      to.account, {{"type", "session-kill"}, {"host", host}, {"session", session}, {"reason", "test"}}),
                  1u);
        const std::string handled = "Session " + session + " hosted by " + host + " was killed by the server. Reason: test";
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

    ASSERT_NO_FATAL_FAILURE(Kill(*b, a->account, ServerUtils::ToBase64URL(a->session)));
    ASSERT_TRUE(Run([&] {
        const auto now = ActiveSessionOf(*b);
        return now != a->session && now != std::array<std::uint8_t, 16>{} && !MemberOf(*a, *a, *b);
    }));
    EXPECT_TRUE(b->Do([] { return NetObjects::ActiveSession() == NetSessions::LocalSession(); }));
    EXPECT_EQ(ActiveSessionOf(*a), a->session) << "the host stays where it is";
}

TEST_F(ServerEventsSessionTest, AKillNamingThisAccountAsHostLeavesTheHostedSession) {
    ASSERT_NO_FATAL_FAILURE(Kill(*a, a->account, "any-session-text"));
    ASSERT_TRUE(Run([&] {
        const auto now = ActiveSessionOf(*a);
        return now != a->session && now != std::array<std::uint8_t, 16>{};
    }));
    EXPECT_TRUE(a->Do([] { return NetObjects::ActiveSession() == NetSessions::LocalSession(); }));
}

}  // namespace
