// Private spectating between signed-in runtimes on a relay on loopback: the
// host user allows or denies, a host in permission mode refuses when full, a
// host that cancels the request sends no answer (the spectator's own limit
// ends it), and a host in the customisation place cannot be followed. The
// spectator's analytics are watched at the backend stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "standin/StandInReports.h"
#include "foundation/BaseComponent.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "experiences/ExperienceLibrary.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "backend/Features.h"
#include "support/SessionApp.h"
#include "support/UISounds.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// An id without a text gives an empty string, so a comparison fails with readable output instead
// of dereferencing an empty optional.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

struct RecordingProvider : IAnalyticsProvider {
    std::vector<std::string> events;
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t) override {
        events.push_back(category + "/" + action + "/" + label.value_or("<none>"));
    }
    void Dispose() override {}
};

// Carries the app's backend analytics events, as the system menu does.
class EventHost : public BaseComponent {};

// Two runtimes, Ada as the host and Bea as the viewer. State of either one is read and changed
// inside its own Do, and Run waits for what has to travel between them. A test calls Spectate,
// answers Ada's prompt where one is expected, waits for the viewer to be idle and then checks both
// sides.
class SpectateEndToEndTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        host = &AddApp("Ada");
        viewer = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* app : all) {
            // The backend turns the feature on in the account's features document.
            backend.SetDocument("/user/" + app->account + "/features", R"({"features":["Spectate","Orbiq2"]})");
            app->Do([] {
                auto* features = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(features);
                // The component gets the same two features as the document above; the two lists
                // have to be kept in step.
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
                return 0;
            });
        }
        // Provider, event host and watches are set up in the viewer's runtime only, so the
        // recorded analytics are the spectating side's.
        viewer->Do([&] {
            Analytics::SetProvider(provider);
            auto* events = Engine::GameObject::Create("EventHost");
            Engine::Object::DontDestroyOnLoad(events);
            Analytics::SetTaskHost(events->AddComponent<EventHost>());
            // As the connections screen would.
            NetClientWatcher::WatchClient(SessionApp::Id(*host));
            NetSessions::WatchSession(SessionApp::Session(*host));
            return 0;
        });
        // Spectating starts from a session record the viewer already holds. ViewerCopy relies on
        // this wait too, as it dereferences the record without a null check.
        ASSERT_TRUE(Run([&] { return Knows(*viewer, *host); }));
    }

    void Spectate() {
        viewer->Do([&] {
            SessionConnector::Spectate(SessionApp::Session(*host));
            return 0;
        });
    }
    // The viewer's copy of the host's session.
    template <class F>
    auto ViewerCopy(F&& f) {
        // The callback runs inside the viewer's Do, on the live record. Its result is returned by
        // value, so have it return plain values, not references into the session.
        return viewer->Do([&] { return f(*NetSessions::GetSessionInfo(SessionApp::Session(*host))); });
    }
    std::size_t HostSpectators() {
        return host->Do([] { return NetSessions::LocalSession()->m_SpectateMembers.size(); });
    }
    bool HostListsViewer() {
        // The map is keyed by the id's GetValues(), not by the GUID pointer, so the viewer's id
        // can be looked up even though it is a different object from the host's.
        return host->Do([&] {
            return NetSessions::LocalSession()->m_SpectateMembers.count(SessionApp::Id(*viewer)->GetValues()) == 1;
        });
    }
    std::vector<std::string> ViewerSounds() {
        return viewer->Do([] { return ZorvikTest::UISoundsPlayed(); });
    }
    std::string Sound(Zorvik::UISound sound) {
        return viewer->Do([sound] { return ZorvikTest::UISoundName(sound); });
    }
    // The viewer's backend events of that name.
    std::size_t BackendEvents(const std::string& name) {
        const auto events = backend.Area<ZorvikTest::StandInReports>().Analytics();
        return std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.accountId == viewer->account && e.event == name;
        });
    }
    bool ProviderHas(const std::string& event) {
        return viewer->Do([&] {
            return std::find(provider->events.begin(), provider->events.end(), event) != provider->events.end();
        });
    }

    SessionApp* host = nullptr;
    SessionApp* viewer = nullptr;
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
};

}  // namespace

// Button 1 allows. The viewer then holds the session as joined with the private spectate flag set,
// while the host keeps it in the spectator list and not among the members.
TEST_F(SpectateEndToEndTest, AnAllowedSpectatorIsListedByTheHostAndJoinedWithoutBeingAMember) {
    Spectate();
    ASSERT_TRUE(Run([&] { return host->OpenPrompt() != nullptr; }));
    EXPECT_EQ(host->PromptText(), "Bea " + Text(LocalizedStrings::Notification_WouldLikeToWatch));
    ASSERT_NO_FATAL_FAILURE(Answer(*host, 1));
    // The viewer's process and the host's list change in different runtimes, so neither one
    // implies the other; the checks below need both.
    ASSERT_TRUE(Run([&] { return viewer->Idle() && HostListsViewer(); }));

    EXPECT_TRUE(ViewerCopy([](NetSession& s) { return s.IsJoined() && s.m_privateSpectate; }));
    EXPECT_FALSE(MemberOf(*host, *host, *viewer));
    EXPECT_EQ(viewer->Do([] { return ZorvikTest::LastUISound(); }), Sound(Zorvik::UISound::success));
    EXPECT_TRUE(ProviderHas("Join/User/Succeeded"));
    EXPECT_TRUE(ProviderHas("JoinUser/Attempted/<none>"));
    EXPECT_TRUE(viewer->Notes().empty());
    viewer->Do([] {
        EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
        EXPECT_FALSE(NetClient::update().isWaitingToJoin);
        return 0;
    });
    // The host's request is settled: nothing left to ask or cancel.
    EXPECT_TRUE(host->Do([] { return SessionConnector::Class().m_incomingJoins.empty(); }));
}

// The spectate leaves the backend's join analytics alone; a join denied
// afterwards records its attempt and its failure, once each.
TEST_F(SpectateEndToEndTest, ADeniedSpectatorIsToldDeclinedAndRecordsNoJoinAnalytics) {
    // This first attempt must leave no trace in the backend counts at the end of the test. Button
    // 2 denies it.
    Spectate();
    ASSERT_NO_FATAL_FAILURE(Answer(*host, 2));
    ASSERT_TRUE(Run([&] { return viewer->Idle(); }));
    EXPECT_EQ(viewer->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifcation_OrbiqDeclined)});
    EXPECT_EQ(viewer->Do([] { return ZorvikTest::LastUISound(); }), Sound(Zorvik::UISound::failure));
    EXPECT_EQ(HostSpectators(), 0u);
    // Refused: no state and no permission left behind.
    EXPECT_TRUE(ViewerCopy(
        [](NetSession& s) { return s.CurrentState == NetSession::State::Ignoring && !s.m_privateSpectate; }));

    // A real join of the same session follows, also denied, to give the backend counts something
    // to record.
    viewer->Do([&] {
        SessionConnector::Join(SessionApp::Session(*host));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(*host, 2));
    // Being idle does not mean the report has reached the backend, so the wait covers the failure
    // event as well.
    ASSERT_TRUE(Run([&] { return viewer->Idle() && BackendEvents("JoinUserFailed") >= 1; }));
    EXPECT_EQ(viewer->Notes().back(), Text(LocalizedStrings::Notifications_JoinDenied));
    // Two attempts were made by now, a spectate and a join. A count of 1 shows that only the join
    // was reported; 2 would mean that the spectate was reported too.
    EXPECT_EQ(BackendEvents("JoinUserAttempted"), 1u);
    EXPECT_EQ(BackendEvents("JoinUserFailed"), 1u);
}

// The refusal comes from the host's runtime without its user: the viewer is told the host is full,
// and the host shows no prompt and holds no request.
TEST_F(SpectateEndToEndTest, AFullHostInPermissionModeRefusesWithoutAsking) {
    host->Do([] {
        NetSessions::spectateFlags(NetSessions::NoSpectate | NetSessions::AllowSpectate |
                                   NetSessions::PermissionSpectate);
        // The list is filled to the limit with made-up clients, so the viewer would be one too
        // many.
        for (int i = 0; i < SessionConnector::MAX_PRIVATE_SPECTATE_MEMBERS; ++i)
            NetSessions::LocalSession()->AddSpectator(ClientGUID::MakeNew("watching-" + std::to_string(i)),
                                                       "WATCH" + std::to_string(i));
        return 0;
    });
    Spectate();
    ASSERT_TRUE(Run([&] { return viewer->Idle(); }));
    EXPECT_EQ(viewer->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifcation_OrbiqFull)});
    EXPECT_EQ(viewer->Do([] { return ZorvikTest::LastUISound(); }), Sound(Zorvik::UISound::failure));
    // The host user was never asked.
    EXPECT_EQ(host->OpenPrompt(), nullptr);
    // OpenPrompt only tells what is up now. The notes also reveal a prompt that came and went
    // before the check.
    const auto hostNotes = host->Notes();
    EXPECT_EQ(std::count(hostNotes.begin(), hostNotes.end(),
                         "Bea " + Text(LocalizedStrings::Notification_WouldLikeToWatch)),
              0);
    EXPECT_TRUE(host->Do([] { return SessionConnector::Class().m_incomingJoins.empty(); }));
    EXPECT_FALSE(HostListsViewer());
}

// The host's own Join ends the request without an answer: the spectator
// waits out its 35 s and is told the join timed out.
TEST_F(SpectateEndToEndTest, ARequestCancelledByTheHostsOwnJoinEndsAtTheSpectatorsLimit) {
    // The prompt must be up before the host joins elsewhere, otherwise there would be no held
    // request to cancel.
    Spectate();
    ASSERT_TRUE(Run([&] { return host->OpenPrompt() != nullptr; }));
    Zorvik::Notification* prompt = host->OpenPrompt();
    // While it waits, the spectator's connections screen marks the host as pending.
    const std::string hostAccount = host->account;
    EXPECT_EQ(viewer->Do([] { return SessionConnector::GetAllInProgressIDs(); }), std::set<std::string>{hostAccount});
    // Both times are read in the viewer's runtime, so their difference is taken on one clock.
    const double askedAt = viewer->Do([] { return Engine::Time::realtimeSinceStartup(); });
    // The target is a new session id nobody has. The join need not succeed, since starting it is
    // what withdraws the incoming request.
    host->Do([] {
        SessionConnector::Join(SessionGUID::MakeNew());
        return 0;
    });
    EXPECT_FALSE(host->Prompting(prompt)) << "withdrawn";
    ASSERT_TRUE(Run([&] { return viewer->Idle(); }, 1000, 0.1));
    const double endedAt = viewer->Do([] { return Engine::Time::realtimeSinceStartup(); });
    // The clock was read only after the prompt had reached the host, when part of the 35 s was
    // already used. The bound of 30 leaves room for that and still rules out an early end.
    EXPECT_GT(endedAt - askedAt, 30.0);
    EXPECT_EQ(viewer->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinTimeOut)});
    EXPECT_TRUE(ViewerCopy([](NetSession& s) { return s.CurrentState == NetSession::State::Ignoring; }));
    // The spectator's withdrawal clears the host's pending entry; nobody was admitted.
    ASSERT_TRUE(Run([&] { return host->Do([] { return NetSessions::LocalSession()->PendingRequestCount() == 0; }); }));
    EXPECT_EQ(HostSpectators(), 0u);
}

// The host's user allows the request, yet the viewer refuses to follow: no note, no success sound
// or event, and it stays in the Lounge.
TEST_F(SpectateEndToEndTest, AnAcceptFromAHostInCustomisationPlaysOnlyTheFailureSound) {
    // Both files have to be on disk before LoadAllExperiences reads them. Each ofstream is a
    // temporary, closed and flushed at the end of its statement.
    viewer->Do([] {
        std::ofstream(Engine::Runtime::Get().Options().resourcesPath / "scenes" / "Customisation.json")
            << R"({"name":"Customisation","objects":[{"name":"Customisation","components":[)"
               R"({"type":"Zorvik.Experience","fields":{"experienceID":"Customisation"}}]}]})";
        // Listed with the registry, so that only the customisation rule refuses it.
        std::ofstream(Engine::Runtime::Get().Options().resourcesPath / "ExperienceLibraryFixed.txt")
            << "Library\nLounge\nBeach\nCave\nHall\nCustomisation\n";
        ExperienceLibrary::instance()->LoadAllExperiences();
        return 0;
    });
    host->Do([] {
        NetSessions::LocalSession()->info.extra.experienceID = std::string(ExperienceSession::kCustomisationID);
        // Changing the local record alone tells nobody; the announcement carries the new
        // experience to the viewer.
        NetSessions::LocalSession()->SendAnnounce();
        return 0;
    });
    // Without this wait the spectate could be decided on the old experience id, and the
    // customisation rule would not be tested.
    ASSERT_TRUE(Run([&] {
        return ViewerCopy([](NetSession& s) {
            return s.info.extra.experienceID == std::string(ExperienceSession::kCustomisationID);
        });
    }));
    Spectate();
    ASSERT_NO_FATAL_FAILURE(Answer(*host, 1));
    ASSERT_TRUE(Run([&] { return viewer->Idle(); }));
    EXPECT_TRUE(viewer->Notes().empty());
    const auto sounds = ViewerSounds();
    // Some sound must have been played, or the count of zero success sounds below would prove
    // nothing.
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(viewer->Do([] { return ZorvikTest::LastUISound(); }), Sound(Zorvik::UISound::failure));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Sound(Zorvik::UISound::success)), 0);
    EXPECT_FALSE(ProviderHas("Join/User/Succeeded"));
    EXPECT_EQ(viewer->Do([] { return ExperienceLibrary::instance()->currentExperienceID; }), "Lounge");
}
