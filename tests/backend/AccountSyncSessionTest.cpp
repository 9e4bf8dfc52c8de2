// The account sync loop's session report and the public key it puts into
// the profile.

#include <optional>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/AccountSync.h"
#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "backend/ProfileTestApp.h"
#include "backend/ServerUtils.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SystemInfo.h"
#include "platform/http/HttpClient.h"
#include "recording/RelayRecord.h"
#include "support/Recording.h"
#include "support/RuntimeHarness.h"
#include "support/Playback.h"

namespace {

using nlohmann::json;
using Zorvik::NetSessions;
using Zorvik::ObjectSync;
using Zorvik::Profile;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInProfiles;
using Form = std::map<std::string, std::string>;

// Keeps events as text and ignores screens, so a test can compare a whole list at once.
struct RecordingProvider : Zorvik::IAnalyticsProvider {
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value) override {
        events.push_back(category + "/" + action + "/" + label.value_or("<none>") + "/" + std::to_string(value));
    }
    void Dispose() override {}
    std::vector<std::string> events;
};

class AccountSyncSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        StartRun(h.runtime());
    }

    // A signed-up run whose profile has arrived, with a fresh analytics recorder.
    void StartRun(Engine::Runtime& rt) {
        // Replaces app, id and provider, so after a second call the fixture's members refer to the
        // newer run, while the backend and what it has stored carry on.
        app = ZorvikTest::AddProfileBackend(backend.URL());
        ASSERT_TRUE(PumpUntil(rt, [] { return Zorvik::Server::ready(); }, 3000));
        id = *app.backend.account->id;
        if (!profiles().Profile(id)) profiles().SetProfile(id, {{"name", "Ann"}, {"completed", json::object()}});
        // Registered under the id and token the client already holds, so the client goes on as the
        // same account.
        backend.AddAccount({id, *app.backend.account->token, "ann@example.org", true});
        // A loaded profile is not enough; it has to be the one of this account.
        ASSERT_TRUE(PumpUntil(rt, [&] {
            auto loaded = ObjectSync::Get<Profile::Loaded>();
            return loaded && loaded->value() == id;
        }, 200));
        // Installed last, so events logged while starting up are not in the list.
        provider = std::make_shared<RecordingProvider>();
        Zorvik::Analytics::SetProvider(provider);
    }
    // Other parts of the client may log events too; only those of the session category are kept.
    std::vector<std::string> SessionEvents() const {
        std::vector<std::string> out;
        for (const auto& e : provider->events)
            if (e.starts_with("Session/")) out.push_back(e);
        return out;
    }

    StandInProfiles& profiles() { return backend.Area<StandInProfiles>(); }
    std::vector<std::pair<std::string, Form>> Reports() { return profiles().SessionReports(); }

    // The local session hosted by this client, held by the object layer.
    Zorvik::NetSession* HostSession(bool acceptingJoins) {
        Zorvik::NetSession* session = NetSessions::CreateNewLocalSession("Lobby");
        // Set before the session becomes active, so a report cannot go out with the default value.
        session->info.m_isAcceptingJoins = acceptingJoins;
        NetSessions::SetActiveSession(NetSessions::LocalSessionPtr());
        return session;
    }
    // Sets the experience that the report's metadata describes; with none loaded, the report has
    // no metadata.
    void CurrentExperience(const std::string& experienceID) {
        auto* go = Engine::GameObject::Create("Experiences");
        auto* library = go->AddComponent<Zorvik::ExperienceLibrary>();
        auto* experience = go->AddComponent<Zorvik::Experience>();
        experience->experienceID = experienceID;
        library->currentExperience = experience;
    }
    // The URL form of base64, because the session id is part of the path "/session/<id>/join". The
    // pointer must not be null.
    static std::string Base64Of(const Zorvik::GUID* guid) { return Zorvik::ServerUtils::ToBase64URL(guid->Bytes()); }

    // Declared before the runtime and so destroyed after it: the backend is there as long as
    // anything can send to it.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string id;
    std::shared_ptr<RecordingProvider> provider;
};

// Sets up each source of the metadata with a value that can be recognised, then holds back the
// client check to show that signing up alone sends nothing.
TEST_F(AccountSyncSessionTest, TheHostReportsItsSessionEvery10SecondsOnceSignedUpAndTheClientIsChecked) {
    Zorvik::NetSession* session = HostSession(false);
    CurrentExperience("Beach");
    NetSessions::Class().m_spectableModeValue = NetSessions::AllowSpectate;
    // This runtime has no object layer to name its active session: the
    // recorder is given the session itself.
    ZorvikTest::PlaceRecorder();
    Zorvik::RelayRecord::StartSessionRecord(session->info.m_sessionID);
    ASSERT_TRUE(Zorvik::RelayRecord::IsMakingRecording());

    // Signed up, but the client check has not been done: no report.
    ASSERT_TRUE(PumpUntil(h, [&] { return app.backend.account->signedUp(); }, 600));
    // Seven seconds hold at least two rounds, so a report that was due would have been sent.
    PumpSeconds(h, 7);
    EXPECT_TRUE(Reports().empty());

    app.backend.status->clientChecked = true;
    ASSERT_TRUE(PumpUntil(h, [&] { return !Reports().empty(); }, 400));
    const auto [sid, form] = Reports()[0];
    EXPECT_EQ(sid, Base64Of(session->info.m_sessionID));
    EXPECT_EQ(form.at("id"), id);
    EXPECT_EQ(form.at("client"), Base64Of(Zorvik::MyClientID()));
    EXPECT_EQ(form.at("conversation"), *session->info.extra.OrginialSessionID);
    EXPECT_EQ(form.at("random"), "false");
    EXPECT_EQ(form.at("device"), Engine::SystemInfo::deviceUniqueIdentifier());
    // The metadata is JSON text inside one form field, parsed here so that the order of its
    // members does not matter. joinable comes from HostSession(false), spectatable 2 from
    // AllowSpectate and recording from the recorder started above.
    EXPECT_EQ(json::parse(form.at("metadata")),
              json({{"experience", "Beach"}, {"joinable", false}, {"spectatable", 2}, {"recording", true}}));
    // These two are left out when they do not apply, not sent as "false".
    EXPECT_FALSE(form.count("spectating"));
    EXPECT_FALSE(form.count("replaying"));
    // Leaves time for the event, which may be logged after the backend has already noted the
    // report.
    PumpSeconds(h, 0.5);
    EXPECT_EQ(SessionEvents(), (std::vector<std::string>{"Session/Participants/Avatars/1"}));

    // Due 10 s after each report, sent at the first round after that (rounds
    // are 3 s apart): two more within the next 30 s.
    PumpSeconds(h, 30);
    EXPECT_EQ(Reports().size(), 3u);
}

// Each case runs in a runtime of its own against the same backend.
TEST_F(AccountSyncSessionTest, TheReportSaysReplayingOrNoMetadataAsTheClientsStateIs) {
    struct Case {
        const char* name;
        bool replaying;
        bool experience;
        bool randomMatches;
        bool online;
        Form expected;  // the members beyond id, client, conversation and device
    };
    // In the first case an experience is loaded, yet replaying still leaves the metadata out. In
    // the second, random matches are on but the client is not online, and random is sent as
    // "false".
    const std::vector<Case> cases = {
        {"replaying a recording", true, true, true, true, {{"random", "true"}, {"replaying", "true"}}},
        {"no experience loaded", false, false, true, false, {{"random", "false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness run;
        StartRun(run.runtime());
        HostSession(true);
        if (c.experience) CurrentExperience("Beach");
        std::unique_ptr<ZorvikTest::Playback> playing;
        // The client counts as replaying for as long as this object lives.
        if (c.replaying) playing = std::make_unique<ZorvikTest::Playback>();
        NetSessions::Class().m_randomMatchesValue = c.randomMatches;
        NetSessions::Class().m_onlineValue = c.online;
        const std::size_t before = Reports().size();  // the stand-in outlives the runs
        app.backend.status->clientChecked = true;
        ASSERT_TRUE(PumpUntil(run, [&] { return Reports().size() > before; }, 1200));
        // The common members are taken out first, and erase returning 1 proves that each was
        // there. What is left must match exactly, so unexpected metadata would fail the case.
        Form rest = Reports().back().second;
        for (const char* common : {"id", "client", "conversation", "device"}) EXPECT_EQ(rest.erase(common), 1u) << common;
        EXPECT_EQ(rest, c.expected);
        // The replay is ended and the backend object removed while this run's runtime still
        // exists, so neither reaches into the next case.
        playing.reset();
        Engine::Object::DestroyImmediate(app.backend.object);
    }
}

TEST_F(AccountSyncSessionTest, AFailedReportWaits10SecondsUnlessSyncNowMakesItDue) {
    Zorvik::NetSession* session = HostSession(true);
    const std::string sid = Base64Of(session->info.m_sessionID);
    backend.Script("POST", "/session/" + sid + "/join", {.status = 500, .body = R"({"message":"BROKEN"})"});
    app.backend.status->clientChecked = true;
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogCount("Problem syncing session: " + sid + ", BROKEN") == 1; }, 1200));
    EXPECT_TRUE(Reports().empty());
    // The member count is logged even when the report failed.
    EXPECT_EQ(SessionEvents(), (std::vector<std::string>{"Session/Participants/Avatars/1"}));
    PumpSeconds(h, 7);  // at least two rounds, all within 10 s of the failure
    EXPECT_TRUE(Reports().empty());
    // The report is in and its answer taken: the round has ended.
    ASSERT_TRUE(PumpUntil(
        h, [&] { return Reports().size() == 1 && h.runtime().Service<Engine::HttpClient>().InFlight() == 0; }, 400));

    // The host changed: the next round reports at once.
    app.sync->SyncNow();
    ASSERT_TRUE(PumpUntil(h, [&] { return Reports().size() == 2; }, 300));  // the next round, not 10 s on
}

// Unlike a report the server refuses, one that cannot be built does not start the 10-second wait.
TEST_F(AccountSyncSessionTest, AReportThatCannotBeBuiltIsLoggedAndTriedAgainAtTheNextRound) {
    Zorvik::NetSession* session = HostSession(true);
    // The report's conversation member comes from this id, so without it there is nothing valid to
    // send.
    session->info.extra.OrginialSessionID = std::nullopt;
    app.backend.status->clientChecked = true;
    const std::string line = "SyncSession: can't build the report: the session has no original id";
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogCount(line, Engine::LogType::Error) == 1; }, 1200));
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogCount(line, Engine::LogType::Error) == 2; }, 240));  // one round later
    EXPECT_EQ(backend.Count("POST", "/session/" + Base64Of(session->info.m_sessionID) + "/join"), 0u);
    // The member count is not logged either, whereas it is after a report that was sent and
    // failed.
    EXPECT_TRUE(SessionEvents().empty());

    // Filling in the id is enough: the loop recovers by itself, without SyncNow.
    session->info.extra.OrginialSessionID = "original";
    ASSERT_TRUE(PumpUntil(h, [&] { return Reports().size() == 1; }, 200));
    EXPECT_EQ(Reports()[0].second.at("conversation"), "original");
}

TEST_F(AccountSyncSessionTest, ThePublicKeyGoesIntoTheProfileOncePerClientIdAndAccount) {
    auto* kx = app.backend.object->AddComponent<Zorvik::KeyExchange>();
    // The key is read only after this wait, since there is none to read before the pair exists.
    ASSERT_TRUE(kx->WaitForKeyPair(30));
    const json key = *kx->GetMyPublicKeyJson();
    // Counts the public key rows among all profile updates and checks the account and key of each
    // on every call, so the waits below check them too.
    auto keyRows = [&] {
        int n = 0;
        for (const auto& [account, row] : profiles().Updates())
            if (row["type"] == "pk") {
                EXPECT_EQ(account, id);
                EXPECT_EQ(row["key"], key);
                ++n;
            }
        return n;
    };
    ASSERT_TRUE(PumpUntil(h, [&] { return keyRows() == 1; }, 1200));
    EXPECT_EQ((*profiles().Profile(id))["publicKey"], key);
    // The loop remembers for which client id and account it queued the key; while both stay the
    // same, it does not queue it again.
    EXPECT_EQ(app.sync->clientGUIDForSetPublicKey, Zorvik::MyClientID());
    EXPECT_EQ(app.sync->accountIDForSetPublicKey, id);
    // Long enough for three more rounds, none of which may add a row.
    PumpSeconds(h, 10);
    EXPECT_EQ(keyRows(), 1);

    // A new client id needs the key queued again.
    Zorvik::NetClient::ChangeClientGUID();
    // Only the client id has changed. keyRows still compares with the key read at the start, so
    // the second row must carry the same key.
    ASSERT_TRUE(PumpUntil(h, [&] { return keyRows() == 2; }, 1200));
    EXPECT_EQ(app.sync->clientGUIDForSetPublicKey, Zorvik::MyClientID());
}

}  // namespace
