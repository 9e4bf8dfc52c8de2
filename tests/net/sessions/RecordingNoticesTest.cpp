// A recording started and ended on the host reaches a member through the
// host's announces: the countdown to its start, then the word that it ended.
// Two signed-in runtimes on a relay on loopback; simulated clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "recording/RelayRecord.h"
#include "backend/Features.h"
#include "support/Recording.h"
#include "support/SessionApp.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

class RecordingNoticesTest : public ZorvikTest::SessionAppsTest {
protected:
    // Recording notices come with spectating, a feature the backend turns on.
    void EnableSpectating(SessionApp& m) {
        backend.SetDocument("/user/" + m.account + "/features", R"({"features":["Spectate","Orbiq2"]})");
        m.Do([] {
            auto* go = Engine::GameObject::Create("Features");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
            return 0;
        });
    }
    static std::size_t Count(const std::vector<std::string>& notes, const std::string& text) {
        return static_cast<std::size_t>(std::count(notes.begin(), notes.end(), text));
    }
};

TEST_F(RecordingNoticesTest, AMemberSeesTheCountdownAndTheEndOfTheHostsRecording) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Bea");
    ASSERT_TRUE(AllOnline());
    EnableSpectating(a);
    EnableSpectating(b);
    b.Do([&] {
        NetSessions::WatchSession(SessionApp::Session(a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Knows(b, a); }));
    b.Do([&] {
        SessionConnector::Join(SessionApp::Session(a));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(a, 1));
    ASSERT_TRUE(Run([&] {
        return b.Idle() && b.Do([&] {
            return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                   NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
        });
    }));

    // The host's recorder starts a recording 5 s ahead and announces it at
    // once, so the member hears of it before the count of 3.
    a.Do([] {
        ZorvikTest::StartRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Count(b.Notes(), "Recording started") == 1; }));
    const std::vector<std::string> countdown{"Recording starts in 3", "Recording starts in 2", "Recording starts in 1",
                                             "Recording started"};
    std::vector<std::string> seen;
    for (const std::string& n : b.Notes())
        if (std::find(countdown.begin(), countdown.end(), n) != countdown.end()) seen.push_back(n);
    EXPECT_EQ(seen, countdown);
    EXPECT_TRUE(a.Do([] { return NetClient::update().isRecording; })) << "the host's presence says it records";
    // The host's own countdown is its recorder's; its own announces are not news to it.
    EXPECT_EQ(Count(a.Notes(), "Recording started"), 1u);

    const std::string ended = LocalString::Get(LocalizedStrings::Menu_RecordingEnded).value_or("");
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    a.Do([] {
        RelayRecord::EndRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Count(b.Notes(), ended) == 1; }));
    EXPECT_EQ(Count(b.Notes(), "Recording started"), 1u);
    EXPECT_EQ(Count(a.Notes(), ended), 1u) << "the recorder's own end notice, once";
}

}  // namespace
