// Spectators between signed-in runtimes on a relay on loopback: a spectator
// the host user let in is listed, pings and is counted, and leaves when the
// host falls silent; an open spectator is counted from its pings and leaves
// when the host suspends spectating. Simulated clock throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "backend/Features.h"
#include "support/SessionApp.h"
#include "support/DialogAnswers.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Modes = NetSessions::SpectateModes;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

class SpectatorsEndToEndTest : public ZorvikTest::SessionAppsTest {
protected:
    static NetSession* SessionOf(SessionApp& m, const SessionApp& host) {
        return m.Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(host)); });
    }
    static bool Spectating(SessionApp& m, const SessionApp& host) {
        return m.Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return m.layer->IsSpectator() && active && active == NetSessions::GetSessionInfo(SessionApp::Session(host));
        });
    }
    static int Count(SessionApp& host) {
        return host.Do([] { return NetSessions::LocalSession()->GetSpectatorCount(); });
    }
    static bool Shown(SessionApp& m, LocalizedStrings id) {
        const auto notes = m.Notes();
        return std::find(notes.begin(), notes.end(), Text(id)) != notes.end();
    }
    static bool DialogShown(SessionApp& m, LocalizedStrings id) {
        return m.Do([&] {
            return ZorvikTest::DialogWithText(Text(id)) != nullptr;
        });
    }
    // Both on the relay with spectating on; the host in `mode`, the watcher
    // following the host's session.
    void Begin(SessionApp& host, SessionApp& watcher, std::int32_t mode) {
        ASSERT_TRUE(AllOnline());
        EnableSpectating(host);
        EnableSpectating(watcher);
        host.Do([&] {
            NetSessions::m_spectableMode(mode);
            return 0;
        });
        watcher.Do([&] {
            NetSessions::WatchSession(SessionApp::Session(host));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return Knows(watcher, host); }));
    }
    // Frames only m for `seconds` of simulated time, 0.1 s a frame.
    static void RunAlone(SessionApp& m, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.1); ++i) m.Frame(0.1);
    }
};

TEST_F(SpectatorsEndToEndTest, APermittedSpectatorIsListedCountedAndLeavesWhenTheHostFallsSilent) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Bea");
    ASSERT_NO_FATAL_FAILURE(Begin(a, b, Modes::NoSpectate | Modes::AllowSpectate | Modes::PermissionSpectate));

    b.Do([&] {
        SessionConnector::Spectate(SessionApp::Session(a));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(a, 1));
    ASSERT_TRUE(Run([&] { return Spectating(b, a); })) << "Bea never watched Ada's session";
    EXPECT_FALSE(MemberOf(b, a, b));

    // The host lists Bea, and Bea reads the host's list with itself in it.
    ASSERT_TRUE(Run([&] {
        return a.Do([&] { return NetSessions::LocalSession()->GetSpectator(SessionApp::Id(b)) != nullptr; }) &&
               b.Do([&] { return SessionOf(b, a)->GetSpectator(Zorvik::MyClientID()) != nullptr; });
    }));
    // Bea's pings keep it listed well past the purge time; the members see the count.
    Run([] { return false; }, 15 * 60);
    EXPECT_EQ(Count(a), 1);
    EXPECT_TRUE(Shown(a, LocalizedStrings::Menu_BeingSpectated));
    EXPECT_TRUE(Spectating(b, a));

    // Ada falls silent: after 15 s without a host ping Bea leaves with a word why.
    RunAlone(b, 12);
    EXPECT_TRUE(Spectating(b, a));
    RunAlone(b, 6);
    EXPECT_TRUE(b.h.LogContains("Host hasnt been heard from in over 10 seconds. Leaving spectate"));
    ASSERT_TRUE(Run([&] { return DialogShown(b, LocalizedStrings::Menu_SpectateNotAvailable); }));
    EXPECT_FALSE(Spectating(b, a));
    EXPECT_TRUE(b.Do([] { return NetObjects::ActiveSession() == NetSessions::LocalSession(); }));
}

TEST_F(SpectatorsEndToEndTest, AnOpenSpectatorIsCountedAndLeavesWhenTheHostSuspendsSpectating) {
    SessionApp& a = AddApp("Ada");
    SessionApp& c = AddApp("Cal");
    ASSERT_NO_FATAL_FAILURE(Begin(a, c, Modes::NoSpectate | Modes::AllowSpectate));
    ASSERT_TRUE(Run([&] { return SessionOf(c, a)->IsOpenSpectate(); }));
    // Open spectating asks nobody: the object layer just attaches.
    ASSERT_TRUE(c.Do([&] { return c.layer->JoinSession(SessionOf(c, a), NetObjects::JoinMode::Spectator); }));

    ASSERT_TRUE(Run([&] { return Count(a) == 1 && Shown(a, LocalizedStrings::Menu_BeingSpectated); }));

    // Ada becomes busy: spectating is suspended and Cal is sent away.
    a.Do([] {
        NetClient::SetBusyState(true);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return DialogShown(c, LocalizedStrings::Menu_SpectateNotAvailable); }));
    EXPECT_FALSE(Spectating(c, a));
    EXPECT_TRUE(c.h.LogContains("SPECTATE NO LONGER ALLOWED - Not Allowed Spectate / Suspended"));

    // Without its pings Cal drops out of Ada's count.
    ASSERT_TRUE(Run([&] { return Count(a) == 0 && Shown(a, LocalizedStrings::Menu_NotBeingSpectated); }));
}

}  // namespace
