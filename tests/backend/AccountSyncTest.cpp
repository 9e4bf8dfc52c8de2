#include "backend/AccountSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/ObjectSync.h"
#include "people/FriendState.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SystemInfo.h"
#include "platform/http/HttpClient.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::ObjectSync;
using Zorvik::Profile;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInProfiles;

// Calls other than the monitor's and the document sync's.
std::vector<std::string> Calls(const BackendStandIn& backend) {
    // The suffix match leaves out the document requests of whichever user is signed in, so an
    // expected list does not depend on how often the document was polled.
    std::vector<std::string> out;
    for (const auto& r : backend.Requests())
        if (r.path != "/about" && !r.path.ends_with("/profile")) out.push_back(r.method + " " + r.path);
    return out;
}

// The "update" fields the stand-in received, in order.
std::vector<std::string> PostedRows(const BackendStandIn& backend, const std::string& id) {
    // The path is compared whole, so a row posted for another user id does not count. The rows
    // come back as text, which makes the callers' comparisons sensitive to key order and spacing.
    std::vector<std::string> out;
    for (const auto& r : backend.Requests())
        if (r.method == "POST" && r.path == "/user/" + id + "/update")
            out.push_back(ZorvikTest::StandInArea::ParseForm(r.body)["update"]);
    return out;
}

// False while nothing has been published, so it can be polled from the first frame on.
bool Loaded(const std::string& id) {
    auto loaded = ObjectSync::Get<Profile::Loaded>();
    return loaded && loaded->value() == id;
}

class AccountSyncTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    StandInProfiles& profiles() { return backend.Area<StandInProfiles>(); }

    // A run until its profile document has arrived (the sync loop's first
    // round is then 3 s away).
    void StartRun(Engine::Runtime& rt) {
        // Run once per simulated app start: a second call overwrites app and id, so a test that
        // compares two runs has to copy the first id beforehand.
        app = ZorvikTest::AddProfileBackend(backend.URL());
        ASSERT_TRUE(PumpUntil(rt, [] { return Zorvik::Server::ready(); }, 3000));
        id = *app.backend.account->id;
        if (!profiles().Profile(id)) profiles().SetProfile(id, {{"name", "Ann"}, {"completed", json::object()}});
        ASSERT_TRUE(PumpUntil(rt, [&] { return Loaded(id); }, 200));
    }
    // A running total since the last ClearRequests; tests compare two readings to tell whether a
    // refresh took place.
    std::size_t ProfileGets() { return backend.Count("GET", "/user/" + id + "/profile"); }

    // Declared before the harness, so it is destroyed after it: the runtime is gone before the
    // server it talks to.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string id;
};

// The three accepted edits become three posts in the order they were made. The repeated
// "onboarding" returns false and adds no row, which is why the expected list holds one row for it.
TEST_F(AccountSyncTest, TheFirstRoundReportsTheDeviceChecksTheAccountAndSendsTheEditsInOrder) {
    StartRun(h.runtime());
    h.runtime().Service<Engine::DeviceDescription>().Set("locale.timeZone", "Europe/Oslo");
    // Drops the start-up traffic, so the exact list below begins with the first round of the sync
    // loop.
    backend.ClearRequests();
    app.profile->SetName("Bea");
    EXPECT_TRUE(app.profile->SetCompleted("onboarding"));
    EXPECT_FALSE(app.profile->SetCompleted("onboarding"));
    EXPECT_TRUE(app.profile->SetCompleted("tutorial"));
    // Read after the clear and before the round, so any higher count later is a request made since
    // the edits.
    const std::size_t getsBefore = ProfileGets();

    ASSERT_TRUE(PumpUntil(h, [&] { return app.pending->empty(); }, 400));
    const std::string uid = Engine::SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(Calls(backend), (std::vector<std::string>{"PUT /device/" + uid, "PUT /device/caps",
                                                         "GET /user/" + id + "/account", "POST /user/" + id + "/update",
                                                         "POST /user/" + id + "/update",
                                                         "POST /user/" + id + "/update"}));
    // The keys stand in alphabetical order because the JSON library sorts object keys when it
    // writes them, whatever order they were set in.
    EXPECT_EQ(PostedRows(backend, id),
              (std::vector<std::string>{R"({"name":"Bea","type":"sn"})", R"({"id":"onboarding","type":"cm"})",
                                        R"({"id":"tutorial","type":"cm"})"}));
    h.ExpectLoggedInOrder({"SyncDevice: Start", "Updating profile", "Profile: Sending {\"name\":\"Bea\",\"type\":\"sn\"}",
                           "Finished updating profile"});

    const auto device = profiles().Device(uid);
    ASSERT_TRUE(device);
    EXPECT_EQ((*device)["hmd"], "cardboard");
    EXPECT_EQ((*device)["platform"], "google");
    EXPECT_EQ((*device)["model"], Engine::SystemInfo::deviceModel());
    EXPECT_EQ((*device)["os"], Engine::SystemInfo::operatingSystem());
    EXPECT_EQ((*device)["timezone"], "Europe/Oslo");
    EXPECT_TRUE((*device)["language"].is_string());
    // Fatal on purpose: the checks below index the first entry.
    ASSERT_EQ(profiles().Caps().size(), 1u);
    for (const char* part : {"Device", "CPU", "GPU", "Sensors"}) EXPECT_TRUE(profiles().Caps()[0][part].is_object()) << part;
    EXPECT_EQ(profiles().Caps()[0]["Sensors"]["Barometer"], true);

    // Accepted rows make the profile document be asked again soon, and the
    // server's copy is what the profile then holds.
    ASSERT_TRUE(PumpUntil(h, [&] { return ProfileGets() > getsBefore; }, 15 * 60));
    ASSERT_TRUE(PumpUntil(h, [&] { return app.profile->HasCompleted("tutorial"); }, 60));
    EXPECT_EQ(app.profile->profileName(), "Bea");
    EXPECT_EQ((*profiles().Profile(id))["completed"], json::parse(R"({"onboarding":true,"tutorial":true})"));

    // The device is reported once per run.
    PumpSeconds(h, 10);
    EXPECT_EQ(backend.Count("PUT", "/device/" + uid), 1u);
}

TEST_F(AccountSyncTest, AnInvalidRowIsDroppedAndAnyOtherFailureKeepsTheHeadAndEndsTheRound) {
    // The first post of each case is accepted and "second" answers the one after it. With a, b and
    // c queued, a 460 on b drops b and goes on to c, giving 3 posts and an empty queue. A 500 or a
    // lost answer on b ends the round after 2 posts, with b still at the head.
    struct Case {
        const char* name;
        ZorvikTest::ScriptedAnswer second;
        std::size_t postsInRound;
        bool headKept;
    };
    const std::vector<Case> cases = {
        {"460", {.status = 460, .body = R"({"message":"INVALID_UPDATE"})"}, 3, false},
        {"500", {.status = 500, .body = R"({"message":"BROKEN"})"}, 2, true},
        {"no response", {.drop = true}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness run;
        StartRun(run.runtime());
        const std::string path = "/user/" + id + "/update";
        backend.Script("POST", path, {.body = "{}"});
        backend.Script("POST", path, c.second);
        app.profile->SetCompleted("a");
        app.profile->SetCompleted("b");
        app.profile->SetCompleted("c");
        ASSERT_TRUE(PumpUntil(run, [&] { return PostedRows(backend, id).size() >= c.postsInRound; }, 400));
        // A recorded post only shows that the request arrived. The round is over once one of these
        // two lines is logged, and a round that keeps its head logs no "Finished updating
        // profile".
        ASSERT_TRUE(PumpUntil(run, [&] {
            return run.LogCount("Finished updating profile") > 0 ||
                   !ZorvikTest::LinesContaining(run.runtime(), "Sync aborted").empty();
        }, 60));
        // Time for a stray extra post to show up before the count is checked.
        PumpSeconds(run, 1);
        EXPECT_EQ(PostedRows(backend, id).size(), c.postsInRound);
        if (c.headKept) {
            EXPECT_EQ(app.pending->GetHead(), json::parse(R"({"id":"b","type":"cm"})"));
            // The difference of the two counters is the queue's length: a has been taken off, b
            // and c remain.
            EXPECT_EQ(app.pending->rowsEnd - app.pending->rowsStart, 2);
            EXPECT_EQ(run.LogCount("Finished updating profile"), 0);
        } else {
            EXPECT_TRUE(app.pending->empty());
            run.ExpectLogged("Sync aborted: INVALID_UPDATE", Engine::LogType::Warning);
        }
        // A later round sends what is left, in order.
        ASSERT_TRUE(PumpUntil(run, [&] { return app.pending->empty(); }, 60 * 60));
        // In the cases that kept the head, b is posted a second time before c. After the 460 the
        // queue was already empty and c went out in the first round. The last row is c either way.
        const auto rows = PostedRows(backend, id);
        EXPECT_EQ(rows.back(), R"({"id":"c","type":"cm"})");
        Engine::Object::DestroyImmediate(app.backend.object);
        backend.ClearRequests();
    }
}

TEST_F(AccountSyncTest, RowsQueuedOfflineSurviveAKillAndReachTheBackendInOrderAtTheNextStart) {
    StartRun(h.runtime());
    const std::string firstId = id;
    // Stopped before the edits, so that none of the three can get through in this run.
    backend.Stop();
    app.profile->SetCompleted("onboarding");
    app.profile->SetName("Cy");
    app.pending->AppendSetFriendState("FRIEND01", Zorvik::FriendState::BLOCKED);
    PumpSeconds(h, 8);  // rounds find the backend unreachable
    EXPECT_TRUE(profiles().Updates().empty());
    EXPECT_EQ(app.pending->rowsEnd - app.pending->rowsStart, 3);
    // The run ends without any step of ours: the queue is what was written as it changed.
    Engine::Object::DestroyImmediate(app.backend.object);

    backend.Start();
    // The same data path is what makes this a restart: the stored identity and the queued rows are
    // read back from it.
    ZorvikTest::NextRun next(h.dataPath());
    StartRun(next.runtime());
    EXPECT_EQ(id, firstId);
    // Until the rows are in and their answers taken.
    ASSERT_TRUE(PumpUntil(
        next.runtime(),
        [&] {
            return profiles().Updates().size() >= 3 &&
                   next.runtime().Service<Engine::HttpClient>().InFlight() == 0;
        },
        15 * 60));
    const auto updates = profiles().Updates();
    ASSERT_EQ(updates.size(), 3u);
    // Order of queuing, across different kinds of row: the completion, the name, then the friend
    // state.
    EXPECT_EQ(updates[0].second, json::parse(R"({"id":"onboarding","type":"cm"})"));
    EXPECT_EQ(updates[1].second, json::parse(R"({"name":"Cy","type":"sn"})"));
    EXPECT_EQ(updates[2].second, json::parse(R"({"id":"FRIEND01","state":"BLOCKED","type":"fs"})"));
    for (const auto& u : updates) EXPECT_EQ(u.first, firstId);
    // A row leaves the queue when its answer is taken, not when the server receives it. That is
    // why the wait above also asks for nothing in flight.
    EXPECT_TRUE(app.pending->empty());
}

// Both calls come before the first round, so the row is cancelled while still queued. The round
// must empty the queue and finish normally without a post. As no row was accepted, it must not ask
// for the profile document again either.
TEST_F(AccountSyncTest, ACancelledRowIsDroppedWithoutARequestOrARefresh) {
    StartRun(h.runtime());
    app.pending->AppendSetFriendState("FRIEND01", Zorvik::FriendState::REQUESTED);
    app.pending->RemoveSetFriendState("FRIEND01");
    const std::size_t gets = ProfileGets();
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogCount("Finished updating profile") == 1; }, 400));
    EXPECT_TRUE(app.pending->empty());
    EXPECT_TRUE(PostedRows(backend, id).empty());
    PumpSeconds(h, 15);  // a refresh would have come by now; the 30 s refresh would not
    EXPECT_EQ(ProfileGets(), gets);
}

TEST_F(AccountSyncTest, ARowReplacedWhileOnItsWayIsSentAgainNotDropped) {
    StartRun(h.runtime());
    // Verified: after the first round's check, a round sends nothing but rows.
    backend.AddAccount({id, *app.backend.account->token, "ann@example.org", true});
    ASSERT_TRUE(PumpUntil(h, [&] { return app.backend.account->signedUp() && app.sync->syncedDevice; }, 600));
    PumpSeconds(h, 0.5);

    // Shared pointers, because the observer keeps its own copies. The flag lets only the first
    // post fulfil the promise: setting a promise twice throws, and the second name is posted to
    // the same path.
    auto arrived = std::make_shared<std::promise<void>>();
    auto arrival = arrived->get_future();
    auto seen = std::make_shared<std::atomic<bool>>(false);
    const std::string path = "/user/" + id + "/update";
    backend.SetObserver([arrived, seen, path](const ZorvikTest::RecordedRequest& r) {
        if (r.path == path && !seen->exchange(true)) arrived->set_value();
    });
    app.profile->SetName("Dee");
    // Frame by frame until the row is out; its answer is only taken in a
    // later frame, so the change below lands while it is on its way.
    ASSERT_TRUE(h.RunUntil([&] { return h.runtime().Service<Engine::HttpClient>().InFlight() > 0; }));
    // Blocks without running frames, so the answer to "Dee" cannot be taken before the name
    // changes again.
    ASSERT_EQ(arrival.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    app.profile->SetName("Eve");
    ASSERT_TRUE(PumpUntil(h, [&] { return app.pending->empty(); }, 600));
    backend.SetObserver(nullptr);
    // Had the answer to "Dee" removed whatever was at the head, "Eve" would never have been sent.
    // Both posts must be there, the newer one last.
    EXPECT_EQ(PostedRows(backend, id),
              (std::vector<std::string>{R"({"name":"Dee","type":"sn"})", R"({"name":"Eve","type":"sn"})"}));
    EXPECT_EQ((*profiles().Profile(id))["name"], "Eve");
}

TEST_F(AccountSyncTest, TheAccountCheckReadsTheVerifiedAddressBackAndIsForcedAtMostOnceIn5Seconds) {
    StartRun(h.runtime());
    const std::string token = *app.backend.account->token;
    backend.AddAccount({id, token, "ann@example.org", false});
    const std::string accountPath = "/user/" + id + "/account";
    backend.ClearRequests();
    // An address the backend has not verified is not taken as verified.
    ASSERT_TRUE(PumpUntil(h, [&] { return backend.Count("GET", accountPath) >= 1; }, 400));
    // The count rises when the request arrives; the extra half second lets the answer be taken
    // before the account is looked at.
    PumpSeconds(h, 0.5);
    EXPECT_FALSE(app.backend.account->emailVerified);
    EXPECT_FALSE(ObjectSync::Get<Zorvik::Account::VerifiedEmail>());

    // Same id and token as before, now with the address verified, so the next check of the loop
    // finds the change.
    backend.AddAccount({id, token, "ann@example.org", true});
    ASSERT_TRUE(PumpUntil(h, [&] { return app.backend.account->signedUp(); }, 600));
    EXPECT_EQ(app.backend.account->email, "ann@example.org");
    EXPECT_EQ(ObjectSync::Get<Zorvik::Account::VerifiedEmail>()->value(), "ann@example.org");

    // Verified: no further check for an hour, unless forced.
    const std::size_t checks = backend.Count("GET", accountPath);
    PumpSeconds(h, 30);
    EXPECT_EQ(backend.Count("GET", accountPath), checks);
    app.sync->ForceAccountSync();
    ASSERT_TRUE(PumpUntil(h, [&] { return backend.Count("GET", accountPath) == checks + 1; }, 400));
    // Both of these calls fall within 5 s of the check just counted, so neither is served at once
    // and together they lead to a single request. The total becomes checks + 2, not checks + 3,
    // and the flag is down again afterwards.
    app.sync->ForceAccountSync();
    PumpSeconds(h, 3.5);  // the next round is within 5 s of that check
    app.sync->ForceAccountSync();
    PumpSeconds(h, 10);
    EXPECT_EQ(backend.Count("GET", accountPath), checks + 2);
    EXPECT_FALSE(app.sync->forceAccountSync);
}

TEST_F(AccountSyncTest, AProfileResetStopsTheLoopAndTheNextAccountStartsAFreshOneWithoutANewDeviceReport) {
    StartRun(h.runtime());
    const std::string uid = Engine::SystemInfo::deviceUniqueIdentifier();
    // The first round over: device, capabilities and account check answered.
    ASSERT_TRUE(PumpUntil(h, [&] { return app.sync->syncedDevice && backend.Count("GET", "/user/" + id + "/account") >= 2; }, 400));
    PumpSeconds(h, 0.5);
    // Publishing a null id is how the sync loop learns that the account is gone.
    ObjectSync::Publish(std::shared_ptr<Zorvik::Account::ID>());
    app.profile->SetCompleted("x");  // queued with no loop to send it
    backend.ClearRequests();
    PumpSeconds(h, 10);
    // The message calls front() on a list that should be empty. It is evaluated only when the
    // expectation fails, and then the list has an entry.
    EXPECT_TRUE(Calls(backend).empty()) << Calls(backend).front();

    ObjectSync::Publish(std::make_shared<Zorvik::Account::ID>(id));
    ASSERT_TRUE(PumpUntil(h, [&] { return Loaded(id); }, 200));
    ASSERT_TRUE(PumpUntil(h, [&] { return app.pending->empty(); }, 400));
    // The requests were cleared after the first report, so zero means the new loop knew that the
    // device had already been reported in this run.
    EXPECT_EQ(backend.Count("PUT", "/device/" + uid), 0u);
    EXPECT_EQ(PostedRows(backend, id), (std::vector<std::string>{R"({"id":"x","type":"cm"})"}));
}

}  // namespace
