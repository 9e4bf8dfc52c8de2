#include "backend/Users.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "backend/ServerUtils.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/EventHandlers.h"
#include "net/transport/ClientGUID.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::User;
using Zorvik::Users;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;

// Keeps a copy of the user from every event, so a test can compare successive states of one
// account.
struct Changes {
    std::vector<User> users;
    void On(const void*, Users::UserChanged& e) { users.push_back(e.user); }
};

TEST(UserTest, ARecordReadsItsProfileMembersAndDefaults) {
    ZorvikTest::RuntimeHarness h;
    std::vector<std::uint8_t> bytes(16);
    // The bytes run from 0xF0 to 0xFF. The last one stands alone in its Base64 group and gives
    // "_w..", so the client id exercises the URL form's own characters.
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0xF0 + i);
    const json profile = {{"name", "Ann"},          {"handle", "ann"},
                          {"picture", "pic-123456"}, {"avatar2Spec", "YWJj"},
                          {"lastSeen", 1700000000},  {"published", 12},
                          {"flags", {"AmbassadorMet"}}, {"publicKey", {{"n", "k"}}},
                          {"clientID", Zorvik::ServerUtils::ToBase64URL(bytes)}};
    const User u("AAAA0001", profile);
    EXPECT_EQ(u.name, "Ann");
    EXPECT_EQ(u.handle, "ann");
    EXPECT_EQ(u.picture, "pic-123456");
    // The member is called avatar2Spec in the record, unlike the field it fills.
    EXPECT_EQ(u.avatarSpec, "YWJj");
    EXPECT_EQ(u.lastSeen, 1700000000);
    EXPECT_EQ(u.published, 12);
    EXPECT_EQ(u.flags, std::set<std::string>{"AmbassadorMet"});
    EXPECT_EQ(u.publicKey, json({{"n", "k"}}));
    ASSERT_TRUE(u.clientId);
    EXPECT_EQ(*u.clientId, Zorvik::ClientGUID::FromBytes(bytes)->GetValues());

    const User bare("BBBB0002", json::object());
    // Without a name the id makes one, so a user has text to show before any profile has come.
    EXPECT_EQ(bare.name, "User BBBB0002");
    EXPECT_TRUE(bare.flags.empty());
    EXPECT_FALSE(bare.picture);
    EXPECT_FALSE(bare.clientId);
    EXPECT_EQ(bare.lastSeen, 0);
    // This constructor takes the id from the record itself. BBBB0002 sorts before CCCC0003,
    // whether the ids or the names made from them are compared.
    EXPECT_LT(bare.CompareTo(User(json{{"id", "CCCC0003"}})), 0);

    // Members of the wrong kind are left out, not trusted.
    const User odd("DDDD0004", {{"name", 5}, {"flags", "x"}, {"clientID", "not base64!"}, {"lastSeen", "soon"}});
    EXPECT_EQ(odd.name, "User DDDD0004");
    EXPECT_TRUE(odd.flags.empty());
    EXPECT_FALSE(odd.clientId);
    EXPECT_EQ(odd.lastSeen, 0);
}

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&changes, &Changes::On));
    }
    // An equal handler is built to remove the one added in SetUp, before changes is destroyed.
    void TearDown() override { Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&changes, &Changes::On)); }
    Users& users() { return *app.users; }
    ZorvikTest::StandInProfiles& profiles() { return backend.Area<ZorvikTest::StandInProfiles>(); }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    Changes changes;
};

TEST_F(UsersTest, GetAndFetchGiveRecordsAndRefuseBadIds) {
    // An unknown id is no error: Get answers at once with a record holding defaults. An empty id
    // gives nothing and is logged.
    EXPECT_EQ(users().Get("NOBODY01")->name, "User NOBODY01");
    EXPECT_FALSE(users().Get(""));
    h.ExpectLogged("Get called with bad ID", Engine::LogType::Error);

    int calls = 0;
    std::optional<User> got;
    backend.ClearRequests();
    users().Fetch(std::nullopt, [&](const std::optional<User>& u) { ++calls, got = u; }, 60);
    // With no id the callback has already run, once and with no user, when Fetch returns.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    PumpSeconds(h, 1);
    // This is the path an empty id would have produced, so a zero count shows that nothing was
    // sent for it.
    EXPECT_EQ(backend.Count("GET", "/user//profile"), 0u);

    profiles().SetProfile("FRIEND01", {{"name", "Fay"}, {"flags", {"AmbassadorMet"}}});
    calls = 0;
    users().Fetch("FRIEND01", [&](const std::optional<User>& u) { ++calls, got = u; }, 60);
    // For a real id the answer comes while the harness is pumped. The captured locals must
    // therefore live until the callback has run.
    ASSERT_TRUE(PumpUntil(h, [&] { return calls > 0; }, 200));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "Fay");
    EXPECT_TRUE(got->flags.count("AmbassadorMet"));
    EXPECT_EQ(users().Get("FRIEND01")->name, "Fay") << "from the stored copy";

    // An id from another client is escaped where it goes into a path.
    EXPECT_EQ(Users::PathOf("../x?y"), "/user/..%2Fx%3Fy/profile");
}

TEST_F(UsersTest, WatchesAreCountedAndChangesOfWatchedAccountsAreSentEvery10Seconds) {
    const std::string path = "/user/FRIEND01/profile";
    profiles().SetProfile("FRIEND01", {{"name", "Fay"}, {"picture", "pic-000001"}});
    for (int i = 0; i < 10; ++i) users().Watch("FRIEND01");
    // The ninth and tenth watches are both over the limit, but the error is logged once, and the
    // count still goes up to 10.
    EXPECT_EQ(h.LogCount("Watching over 8 times? Missing Unwatch()? Duplicate Watch()?", Engine::LogType::Error), 1);
    EXPECT_EQ(users().watches["FRIEND01"], 10);
    EXPECT_EQ(app.backend.documents->Find(path)->onState.size(), 1u) << "subscribed once";
    EXPECT_EQ(app.backend.documents->Find(path)->syncIntervalSecs, 10);

    // The first copy to arrive is sent as a change too, so the later update is the second entry.
    ASSERT_TRUE(PumpUntil(h, [&] { return !changes.users.empty(); }, 200));
    EXPECT_EQ(changes.users[0].id, "FRIEND01");
    EXPECT_EQ(changes.users[0].picture, "pic-000001");
    // Requests made so far are the baseline. Nine seconds stay short of the interval; twelve pass
    // it once but do not reach a second.
    const std::size_t gets = backend.Count("GET", path);
    profiles().SetProfile("FRIEND01", {{"name", "Fay"}, {"picture", "pic-000002"}});
    PumpSeconds(h, 9);
    EXPECT_EQ(backend.Count("GET", path), gets);
    PumpSeconds(h, 3);
    EXPECT_EQ(backend.Count("GET", path), gets + 1);
    ASSERT_EQ(changes.users.size(), 2u);
    EXPECT_EQ(changes.users[1].picture, "pic-000002");

    // Ten watches need ten unwatches: after nine the document is still subscribed, and the tenth
    // ends the subscription and removes the entry.
    for (int i = 0; i < 9; ++i) users().Unwatch("FRIEND01");
    EXPECT_TRUE(app.backend.documents->IsSubscribed(path));
    users().Unwatch("FRIEND01");
    EXPECT_FALSE(app.backend.documents->IsSubscribed(path));
    EXPECT_TRUE(users().watches.empty());
    users().Unwatch("FRIEND01");
    h.ExpectLogged("Unwatch() when not watching: Missing Watch()? Duplicate Unwatch()?", Engine::LogType::Error);
    // The surplus call must not leave an entry behind, as a count of -1 would swallow the next
    // Watch.
    EXPECT_TRUE(users().watches.empty());

    // A copy of an account no longer watched sends nothing, even when another
    // holder still has its document.
    app.backend.documents->Subscribe(path, 10, Zorvik::DocumentSync::StateHandler(Zorvik::HandlerKey(this, 1), [](const void*, Zorvik::DocumentState&) {}));
    profiles().SetProfile("FRIEND01", {{"name", "Fay"}, {"picture", "pic-000003"}});
    // Twelve seconds leave room for another sync of the document, so the count staying at 2 means
    // the new picture was not passed on.
    PumpSeconds(h, 12);
    EXPECT_EQ(changes.users.size(), 2u);
}

TEST_F(UsersTest, SetFlagPostsAnEmptyObjectToTheEscapedPath) {
    User::SetFlag("FRIEND01", "AmbassadorMet");
    ASSERT_TRUE(PumpUntil(h, [&] { return !profiles().Flags().empty(); }, 200));
    EXPECT_EQ(profiles().Flags()[0], (std::pair<std::string, std::string>{"FRIEND01", "AmbassadorMet"}));
    // The list is kept in a local because the iterator below points into it.
    const auto requests = backend.Requests();
    // Other requests, such as those from start-up, may be in the log, so the flag request is found
    // by its path.
    auto it = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.find("/flag/") != std::string::npos; });
    ASSERT_NE(it, requests.end());
    EXPECT_EQ(it->body, "{}");
    EXPECT_EQ(it->Header("Content-Type"), "application/json");
}

}  // namespace
