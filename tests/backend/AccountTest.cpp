#include "backend/Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/BackendTestApp.h"
#include "backend/GAProvider.h"
#include "backend/Profile.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Time.h"
#include "platform/keystore/KeyStore.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"
#include "support/MenuBall.h"
#include "support/NotificationDriver.h"

namespace {

using Zorvik::Account;
using Zorvik::DBPrefs;
using Zorvik::ObjectSync;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::RecordedRequest;
using ZorvikTest::NotificationDriver;
using Zorvik::SystemMenu;

// The system menu and the notification queue as the app places them.
// The menu and the notices, as a user past onboarding has them (the ball may show).
void PlaceMenuAndQueue() {
    // Callers run this before adding the backend objects, so the menu and the notices exist when
    // the account first resets.
    NotificationDriver::Add();
    NotificationDriver::Resume();
    ZorvikTest::AllowMenuBall();
}

// Counts the events. It is registered by address, so a test has to remove the handler before its
// instance goes out of scope.
struct SwitchingUserHeard {
    int count = 0;
    void On(const void*, SystemMenu::SwitchingUser&) { ++count; }
};

// The requests other than the monitor's.
std::vector<RecordedRequest> AppRequests(const BackendStandIn& backend) {
    // Keeps the whole record, for tests that look at bodies and headers; Calls below reduces the
    // same selection to method and path.
    std::vector<RecordedRequest> out;
    for (const auto& r : backend.Requests())
        if (r.path != "/about") out.push_back(r);
    return out;
}

std::vector<std::string> Calls(const BackendStandIn& backend) {
    std::vector<std::string> out;
    for (const auto& r : backend.Requests())
        if (r.path != "/about") out.push_back(r.method + " " + r.path);
    return out;
}

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    // Until the account has settled: its tasks over, with an id published
    // or the reset given up.
    bool Settle(Engine::Runtime& rt, int frames = 3000) {
        auto& tasks = rt.Service<Engine::CoroutineScheduler>();
        return PumpUntil(rt,
                         [&] {
                             // The account may not exist in the first frames, so its existence is
                             // asked before its instance.
                             auto* account = Account::exists() ? Account::instance() : nullptr;
                             // An id alone does not end the wait: while the account's coroutines
                             // still run, requests may be outstanding and the recorded list
                             // incomplete.
                             if (!account || tasks.RunningCount(static_cast<Engine::Behaviour*>(account)) > 0)
                                 return false;
                             auto id = ObjectSync::Get<Account::ID>();
                             // A published id object can hold no value, which does not count as
                             // settled. The Offline object ends the wait when no account could be
                             // made, so a test without a server does not run into the frame limit.
                             return (id && id->value()) || ObjectSync::Get<Account::Offline>() != nullptr;
                         },
                         frames);
    }
    // The first run until it has an account; returns its id.
    std::string CreateFirstAccount() {
        // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
        // value. On failure the caller gets an empty id.
        objects = ZorvikTest::AddBackend(backend.URL());
        EXPECT_TRUE(Settle(h.runtime()));
        return objects.account->id.value_or("");
    }
    void EndFirstRun() {
        // Destroys the object but leaves the fixture's harness alive, so its log and data path can
        // still be read. The pointers are cleared because what they pointed to is gone.
        Engine::Object::DestroyImmediate(objects.object);
        objects = {};
    }

    // First member, so destroyed last: the runtime never outlives the server it talks to.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
};

TEST_F(AccountTest, AFreshInstallCreatesItsAccountAndTheNextStartRestoresIt) {
    const std::string id = CreateFirstAccount();
    // The id is generated on the device, so only its form can be checked: 8 characters, all from
    // the allowed set.
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id.find_first_not_of(Account::ALPHANUM), std::string::npos);
    const auto created = backend.Account(id);
    ASSERT_TRUE(created);
    const std::string token = created->token;
    EXPECT_EQ(objects.account->token, token);
    // The full exchange for a new account: fetch a key, register the generated id, then read the
    // account back.
    EXPECT_EQ(Calls(backend), (std::vector<std::string>{"POST /user/account/key", "PUT /user/" + id + "/account",
                                                         "GET /user/" + id + "/account"}));
    // A find result of 0 means that the body starts with this text. The key's value differs per
    // run and is left open.
    EXPECT_EQ(AppRequests(backend)[1].body.find("{\"id\":\"" + id + "\",\"key\":\""), 0u)
        << AppRequests(backend)[1].body;
    h.ExpectLoggedInOrder({"Account: Resetting", "Generated new user ID: " + id, "Creating account",
                           "Created account, ID is " + id, "User ID " + id});

    // Stored: the id as it is, the token sealed.
    EXPECT_EQ(DBPrefs::GetString(Account::KEY_ID), id);
    const auto storedToken = DBPrefs::GetString(Account::KEY_TOKEN);
    // Fatal, because the lines below dereference it.
    ASSERT_TRUE(storedToken);
    EXPECT_TRUE(Engine::KeyStore::IsSealed(*storedToken));
    EXPECT_EQ(storedToken->find(token), std::string::npos);
    EndFirstRun();

    backend.ClearRequests();
    // Same data path, so this start finds the id and the sealed token stored above.
    ZorvikTest::NextRun next(h.dataPath());
    auto again = ZorvikTest::AddBackend(backend.URL());
    ASSERT_TRUE(Settle(next.runtime()));
    EXPECT_EQ(again.account->id, id);
    EXPECT_EQ(again.account->token, token);
    // A restored identity costs one request. Anything more would mean that the account had been
    // created or read again.
    EXPECT_EQ(Calls(backend), (std::vector<std::string>{"GET /user/me"}));
    EXPECT_EQ(backend.Requests().back().Header("Authorization"), "Zorvik " + token);
    EXPECT_EQ(ZorvikTest::CountOf(next.runtime(), "Verifying token"), 1);
    EXPECT_EQ(ZorvikTest::CountOf(next.runtime(), "User ID " + id), 1);

    // The token never reached a log line, and every stored value of the
    // preferences is free of it.
    for (auto* rt : {&h.runtime(), &next.runtime()})
        for (const auto& line : ZorvikTest::MessagesOf(*rt)) EXPECT_EQ(line.find(token), std::string::npos) << line;
    for (const auto& key : DBPrefs::GetKeys("%"))
        EXPECT_EQ(DBPrefs::GetString(key).value_or("").find(token), std::string::npos) << key;
}

TEST_F(AccountTest, EveryRequestCarriesTheUserAgentAndOnlyAuthorisedOnesTheToken) {
    const std::string id = CreateFirstAccount();
    const std::string token = backend.Account(id)->token;
    for (const RecordedRequest& r : backend.Requests()) {  // "/about" included
        SCOPED_TRACE(r.method + " " + r.path);
        EXPECT_EQ(r.Header("User-Agent"), "Zorvik/2.13.0 (com.zorvik.vr; \?\?\?_\?\?\?)");
        EXPECT_EQ(r.Header("Accept"), "application/json");
        // The PUT that registers the account uses the same path but has no token yet, so the
        // method has to be compared too.
        const bool authorised = r.path == "/user/" + id + "/account" && r.method == "GET";
        // An empty optional stands for a missing header, which is stricter than an empty one.
        EXPECT_EQ(r.Header("Authorization"),
                  authorised ? std::optional<std::string>("Zorvik " + token) : std::nullopt);
    }
    EXPECT_EQ(AppRequests(backend)[0].body, "product=qvl");
    EXPECT_EQ(AppRequests(backend)[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(AccountTest, ATokenRefusedOnVerificationIsKeptAsASavedLoginBeforeTheReset) {
    const std::string id = CreateFirstAccount();
    const std::string token = backend.Account(id)->token;
    DBPrefs::SetString("shared:quality", "HD");
    // The profile document kept from the earlier run ("doc:" + its path).
    DBPrefs::SetString("doc:" + Zorvik::Profile::PathOf(id), R"({"name":"Ann","picture":"PIC9"})");
    EndFirstRun();

    // A fault on the backend's side refuses the token once.
    backend.Script("GET", "/user/me", {.status = 401, .body = R"({"message":"UNAUTHORIZED"})"});
    ZorvikTest::NextRun next(h.dataPath());
    auto again = ZorvikTest::AddBackend(backend.URL());
    ASSERT_TRUE(Settle(next.runtime()));
    const std::string newId = again.account->id.value_or("");
    EXPECT_NE(newId, id);
    EXPECT_TRUE(backend.Account(newId));

    const auto saved = again.account->GetStoredCredentials();
    // Fatal, since the fields of the first entry are read next.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, id);
    EXPECT_EQ(saved[0].token, token);
    EXPECT_EQ(saved[0].name, "Ann") << "the login keeps the profile's name and picture";
    EXPECT_EQ(saved[0].picture, "PIC9");
    const auto raw = DBPrefs::GetString(Account::KEY_CREDENTIALS).value_or("");
    EXPECT_EQ(raw.find(token), std::string::npos) << "saved tokens are sealed too";
    EXPECT_EQ(DBPrefs::GetString("shared:quality"), "HD");
    const auto lines = ZorvikTest::MessagesOf(next.runtime());
    // Gives the index of the first line equal to the text, or the number of lines if there is
    // none. An earlier line that is missing therefore fails its comparison.
    const auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    // The order matters because the reset wipes the identity: the login has to be saved while the
    // id, token and profile document are still stored.
    EXPECT_LT(at("Authentication failed, resetting credentials"), at("Kept account " + id + " as a saved login"));
    EXPECT_LT(at("Kept account " + id + " as a saved login"), at("Account: Resetting"));
}

// Keys of the preferences whose value is the token, in clear or sealed
// (the saved logins' list apart).
std::vector<std::string> PrefsHoldingToken(const std::string& token) {
    std::vector<std::string> out;
    // Takes the key store of the current runtime, so the helper has to be called while the run
    // whose preferences are examined is alive.
    auto& keys = Engine::Runtime::Get().Service<Engine::KeyStore>();
    for (const std::string& key : DBPrefs::GetKeys("%")) {
        if (key == Account::KEY_CREDENTIALS) continue;
        const auto value = DBPrefs::GetString(key).value_or("");
        // Two ways to hold the token: in clear anywhere in the value, or sealed, where the text
        // shows nothing and only unsealing reveals it.
        if (value.find(token) != std::string::npos ||
            (Engine::KeyStore::IsSealed(value) && keys.Unseal(value) == token))
            out.push_back(key);
    }
    return out;
}

// The parameter: the reset after the refusal cannot make an account.
class AccountRefusedTokenTest : public AccountTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AccountRefusedTokenTest, ATokenRefusedOnVerificationLeavesThePreferencesAndIsNotTriedAgain) {
    const bool newAccountRefused = GetParam();
    const std::string id = CreateFirstAccount();
    const std::string token = backend.Account(id)->token;
    // Proves first that the helper finds the sealed token in exactly one place. Without this, the
    // empty list expected later could also mean that the helper finds nothing at all.
    ASSERT_EQ(PrefsHoldingToken(token), std::vector<std::string>{Account::KEY_TOKEN});
    EndFirstRun();

    backend.Script("GET", "/user/me", {.status = 401, .body = R"({"message":"UNAUTHORIZED"})"});
    // The -1 makes the refusal hold for the repeated creation attempts, not just for the first;
    // ClearScripts below lifts it again.
    if (newAccountRefused) backend.Script("POST", "/user/account/key", {.status = 500}, -1);
    {
        // The inner block ends this second run before the third one is set up on the same data.
        ZorvikTest::NextRun next(h.dataPath());
        auto again = ZorvikTest::AddBackend(backend.URL());
        // Twice the usual frames, because a reset that cannot make an account waits between its
        // attempts before it gives up.
        ASSERT_TRUE(Settle(next.runtime(), 6000));
        // Pending stays set exactly when no new account could be made.
        EXPECT_EQ(again.account->pending(), newAccountRefused);
        EXPECT_EQ(PrefsHoldingToken(token), std::vector<std::string>{}) << "the refused token is still stored";
        EXPECT_EQ(DBPrefs::GetString(Account::KEY_CREDENTIALS).value_or("").find(token), std::string::npos);
        const auto saved = again.account->GetStoredCredentials();
        ASSERT_EQ(saved.size(), 1u) << "kept apart, as a saved login";
        EXPECT_EQ(saved[0].id, id);
        EXPECT_EQ(saved[0].token, token);
        Engine::Object::DestroyImmediate(again.object);
    }

    // The next start never offers the refused token again.
    backend.ClearScripts();
    backend.ClearRequests();
    ZorvikTest::NextRun next(h.dataPath(), "third-run");
    auto third = ZorvikTest::AddBackend(backend.URL());
    ASSERT_TRUE(Settle(next.runtime()));
    for (const auto& r : backend.Requests())
        EXPECT_NE(r.Header("Authorization"), "Zorvik " + token) << r.method << " " << r.path;
    // If the second run made an account, this start verifies that one with its own token, once. If
    // it did not, no identity is stored, so there is nothing to verify and an account is created
    // instead.
    EXPECT_EQ(backend.Count("GET", "/user/me"), newAccountRefused ? 0u : 1u);
    EXPECT_FALSE(third.account->pending());
}

// Runs the test for false and true, and names each run after the outcome of the reset, so a
// failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Reset, AccountRefusedTokenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NoNewAccountCanBeMade" : "ANewAccountIsMade";
                         });

// A server error, an unknown path or a lost connection says nothing about the token, so the stored
// identity must survive each of them and still be published. The number of accounts on the backend
// staying at 1 shows that no replacement was made.
TEST_F(AccountTest, OnlyA401ReplacesTheStoredIdentity) {
    const std::string id = CreateFirstAccount();
    EndFirstRun();
    struct Case {
        const char* name;
        ZorvikTest::ScriptedAnswer answer;
    };
    const std::vector<Case> cases = {{"500", {.status = 500}}, {"404", {.status = 404}}, {"dropped", {.drop = true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Used up by the single verification of this start, so each case begins without leftovers
        // from the one before.
        backend.Script("GET", "/user/me", c.answer);
        ZorvikTest::NextRun next(h.dataPath());
        auto again = ZorvikTest::AddBackend(backend.URL());
        ASSERT_TRUE(Settle(next.runtime()));
        EXPECT_EQ(again.account->id, id);
        EXPECT_EQ(ObjectSync::Get<Account::ID>()->value(), id);
        EXPECT_EQ(backend.Accounts().size(), 1u);
        Engine::Object::DestroyImmediate(again.object);
    }
}

TEST_F(AccountTest, ABrokenStoredIdentityLeadsToANewAccount) {
    struct Case {
        const char* name;
        std::optional<std::string> id;
        // No value means that the preference is not written at all, which differs from writing an
        // empty string.
        std::optional<std::string> token;
    };
    const std::vector<Case> cases = {
        {"pending id", "PENDING", "tok"},
        {"empty id", "", "tok"},
        {"no token", "ABCDEFGH", std::nullopt},
        {"token sealed under another key", "ABCDEFGH", "sealed1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness run;
        // The backend is added without its account, so the broken values can be written first. The
        // database has to be open for that, and the Account component added below then starts with
        // them in place.
        auto o = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = false});
        ASSERT_TRUE(PumpUntil(run, [] { return Zorvik::Database::OpenNow(); }));
        DBPrefs::SetString(Account::KEY_ID, c.id);
        if (c.token) DBPrefs::SetString(Account::KEY_TOKEN, *c.token);
        backend.ClearRequests();
        auto* account = o.object->AddComponent<Account>();
        ASSERT_TRUE(Settle(run.runtime()));
        EXPECT_NE(account->id, c.id);
        // The first request is already the one for a new key: each of these identities is rejected
        // on the device, without asking the server.
        EXPECT_EQ(Calls(backend).at(0), "POST /user/account/key");
        EXPECT_EQ(backend.Count("GET", "/user/me"), 0u);
    }
}

TEST_F(AccountTest, WithoutABackendFiveCreationsAreTriedASecondApartThenOffline) {
    const std::string url = backend.URL();
    backend.Stop();
    objects = ZorvikTest::AddBackend(url);
    const double start = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(Settle(h.runtime()));
    EXPECT_TRUE(ObjectSync::Get<Account::Offline>());
    EXPECT_TRUE(objects.account->pending());
    EXPECT_FALSE(objects.account->id);
    const auto ids = h.Messages();
    // A set merges equal lines, so a size of 5 shows that every attempt generated a fresh id and
    // did not retry the old one.
    std::set<std::string> generated;
    for (const auto& m : ids)
        if (m.starts_with("Generated new user ID: ")) generated.insert(m);
    EXPECT_EQ(generated.size(), 5u);
    EXPECT_EQ(h.LogCount("Creating account"), 5);
    // 5 waits of 1 s; the databases' opening comes first.
    EXPECT_GE(Engine::Time::realtimeSinceStartup() - start, 5.0);
    // The upper bound leaves half a second for opening the databases and for the frames
    // themselves, and rules out a sixth wait.
    EXPECT_LT(Engine::Time::realtimeSinceStartup() - start, 5.5);
    // None of the failed ids may be stored, or the next start would find an id that the backend
    // never accepted.
    EXPECT_FALSE(DBPrefs::HasKey(Account::KEY_ID));
}

// A reset hides the system menu's ball; the account asks to show it again
// once the new account exists, which the menu refuses until that account
// has been through onboarding.
TEST_F(AccountTest, AResetHidesTheMenuBallUntilTheNewAccountExists) {
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "backend reachable" : "no backend");
        ZorvikTest::BackendStandIn local;
        local.Start();
        const std::string url = local.URL();
        if (!reachable) local.Stop();
        ZorvikTest::RuntimeHarness run;
        PlaceMenuAndQueue();
        objects = ZorvikTest::AddBackend(url);
        // Stays true once set. The ball's state is sampled in every frame up to the log line and
        // once more after settling, so a short hidden phase is not missed.
        bool hiddenWhileResetting = false;
        ASSERT_TRUE(PumpUntil(run, [&] {
            hiddenWhileResetting = hiddenWhileResetting || SystemMenu::IsHidden();
            return ZorvikTest::CountOf(run.runtime(), "Account: Resetting") > 0;
        }, 600));
        ASSERT_TRUE(Settle(run.runtime(), 9000));
        hiddenWhileResetting = hiddenWhileResetting || SystemMenu::IsHidden();
        EXPECT_TRUE(hiddenWhileResetting);
        // The new account's profile has not been through onboarding, so the
        // system menu refuses the account's show: hidden either way.
        EXPECT_TRUE(SystemMenu::IsHidden());
        if (reachable) local.Stop();
        // The runtime of this pass ends with the loop body, so the fixture must not keep pointers
        // to its objects.
        objects = {};
    }
}

// The analytics user follows each identity: the anonymised id for "ga".
TEST_F(AccountTest, TheAnalyticsUserIsTheAnonymisedIdOfTheAccount) {
    // The shared pointer made below shares ownership with an empty one, so it points to the
    // component but never deletes it; the game object remains the owner.
    Zorvik::GAProvider* ga = Engine::GameObject::Create("GA")->AddComponent<Zorvik::GAProvider>();
    // The provider lives on its object; the front only borrows it.
    Zorvik::Analytics::SetProvider(std::shared_ptr<Zorvik::IAnalyticsProvider>(std::shared_ptr<void>(), ga));
    const std::string id = CreateFirstAccount();
    ASSERT_TRUE(ga->userIDOverride());
    // The name "ga" is an input besides the id. The length and the search below check that the
    // result is not the id in another wrapping.
    EXPECT_EQ(*ga->userIDOverride(), Account::GetAnonymisedID("ga", id));
    EXPECT_EQ(ga->userIDOverride()->size(), 16u);
    EXPECT_EQ(ga->userIDOverride()->find(id), std::string::npos) << "anonymised";
    // The front is reached through static calls and would otherwise keep a pointer to a component
    // whose runtime ends with this test.
    Zorvik::Analytics::SetProvider(nullptr);
}

TEST_F(AccountTest, AResetKeepsTheSharedPreferencesByteForByteAndNothingElse) {
    CreateFirstAccount();
    // Written as literal text, so the comparison after the reset would notice even a harmless
    // rewriting of the list.
    const std::string credentials = R"([{"email":null,"id":"OLD00001","name":"Ann","picture":null,"token":null}])";
    DBPrefs::SetString(Account::KEY_CREDENTIALS, credentials);
    DBPrefs::SetString("shared:quality", "0.75");
    // An empty value is the edge case: it has to come back as an empty string, not as a missing
    // key.
    DBPrefs::SetString("shared:Package.x", "");
    DBPrefs::SetString(Account::KEY_EMAIL, "a@example.org");
    DBPrefs::SetString("account.subdomain", "eu");
    DBPrefs::SetString("pending.rows.start", "3");
    const std::string oldId = *objects.account->id;

    auto* account = objects.account;
    account->StartCoroutine(account->Reset());
    // Both conditions are needed. Just after the coroutine starts, the old id may still be in
    // place, and while the new account is being made it is pending.
    ASSERT_TRUE(PumpUntil(h, [&] { return !account->pending() && account->id != oldId; }, 3000));
    EXPECT_EQ(DBPrefs::GetString(Account::KEY_CREDENTIALS), credentials);
    EXPECT_EQ(DBPrefs::GetString("shared:quality"), "0.75");
    EXPECT_EQ(DBPrefs::GetString("shared:Package.x"), "");
    // These three keys lack the "shared:" prefix and belong to the old account. A leftover row
    // counter, for instance, would describe a queue that no longer exists.
    EXPECT_FALSE(DBPrefs::HasKey(Account::KEY_EMAIL));
    EXPECT_FALSE(DBPrefs::HasKey("account.subdomain"));
    EXPECT_FALSE(DBPrefs::HasKey("pending.rows.start"));
    EXPECT_EQ(DBPrefs::GetString(Account::KEY_ID), account->id);
}

TEST_F(AccountTest, SetEmailStoresPublishesAndForgetsAsTheFlagSays) {
    CreateFirstAccount();
    auto* account = objects.account;
    std::vector<std::string> published;
    // Notes each published address, with "-" for a null object or one without a value, so that a
    // withdrawal can be told from silence.
    struct Watcher {
        std::vector<std::string>* out;
        void On(const std::shared_ptr<Account::VerifiedEmail>& e) { out->push_back(e && e->value() ? *e->value() : "-"); }
    } watcher{&published};
    ObjectSync::Subscribe(Zorvik::MakeHandler(&watcher, &Watcher::On));

    account->SetEmail("a@example.org", true);
    account->SetEmail("a@example.org", true);  // no change: nothing published
    EXPECT_EQ(DBPrefs::GetInt(Account::KEY_EMAIL_VERIFIED), 1);
    EXPECT_TRUE(account->signedUp());
    account->SetEmail("b@example.org", false);
    // The flag is removed, not set to 0, when the address is unverified.
    EXPECT_FALSE(DBPrefs::HasKey(Account::KEY_EMAIL_VERIFIED));
    EXPECT_EQ(DBPrefs::GetString(Account::KEY_EMAIL), "b@example.org");
    account->SetEmail("b@example.org", true);
    account->SetEmail(std::nullopt, false);
    // A missing address with a false flag withdraws the verification but keeps the address that
    // was known.
    EXPECT_EQ(account->GetEmail(), "b@example.org");
    EXPECT_FALSE(account->emailVerified);
    EXPECT_FALSE(DBPrefs::HasKey(Account::KEY_EMAIL_VERIFIED));
    // Of the five calls, the repeated one publishes nothing. The others give "a" verified, "-" for
    // the unverified b, "b" once it is verified, and "-" when the verification is withdrawn.
    EXPECT_EQ(published, (std::vector<std::string>{"a@example.org", "-", "b@example.org", "-"}));
    ObjectSync::UnSubscribe(Zorvik::MakeHandler(&watcher, &Watcher::On));
}

TEST_F(AccountTest, SavedLoginsAreUpdatedInPlaceAndRemovedOnlyWhenIdAndTokenMatch) {
    const std::string id = CreateFirstAccount();
    auto* account = objects.account;
    account->email = "me@example.org";
    account->StoreCredentials();
    // Storing the same account twice must update its entry, not add a second one.
    account->StoreCredentials();
    auto list = account->GetStoredCredentials();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, id);
    EXPECT_EQ(list[0].email, "me@example.org");
    EXPECT_EQ(list[0].token, account->token);

    // Same id but another token: the entry has to stay, since only a full match may remove a
    // login.
    Zorvik::StoredCredential other(id);
    other.token = "different";
    account->RemoveStoredCredentials(other);
    EXPECT_EQ(account->GetStoredCredentials().size(), 1u);
    account->RemoveStoredCredentials(list[0]);
    EXPECT_TRUE(account->GetStoredCredentials().empty());

    // An older saved login with its token in clear still reads.
    DBPrefs::SetString(Account::KEY_CREDENTIALS,
                       R"([{"id":"OLD00001","name":"Ann","token":"plain-tok","email":null,"picture":null},{"id":"X"}])");
    list = account->GetStoredCredentials();
    // The second entry has nothing but an id. It is still read, with its other fields absent.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].token, "plain-tok");
    EXPECT_EQ(list[0].name, "Ann");
    EXPECT_FALSE(list[1].token);
    // Absent fields are written as null and not left out, with the keys in alphabetical order.
    EXPECT_EQ(list[1].ToJSON().dump(),
              R"({"email":null,"id":"X","name":null,"picture":null,"token":null})");
}

TEST_F(AccountTest, DeletingRemovesTheAccountItsSavedLoginAndMakesANewOne) {
    PlaceMenuAndQueue();
    SwitchingUserHeard heard;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&heard, &SwitchingUserHeard::On));
    const std::string id = CreateFirstAccount();
    auto* account = objects.account;
    account->StoreCredentials();

    // A failed deletion keeps everything.
    backend.Script("DELETE", "/user/account/", {.drop = true});
    // The connection is dropped for this attempt only, so the failure path can be checked first
    // and the same call repeated below.
    account->StartCoroutine(account->DeleteAccount());
    ASSERT_TRUE(PumpUntil(h, [&] { return !ZorvikTest::LinesContaining(h.runtime(), "Could not delete account: ").empty(); }));
    h.ExpectLogged("Could not delete account: A secure connection to the server could not be made.",
                   Engine::LogType::Warning);
    EXPECT_EQ(account->id, id);
    EXPECT_TRUE(backend.Account(id));
    EXPECT_EQ(account->GetStoredCredentials().size(), 1u);
    EXPECT_EQ(NotificationDriver::Shown(), std::vector<std::string>{"Could not delete account, please try again"});
    EXPECT_EQ(heard.count, 0);

    // The second attempt waits for the server to count as online, so that it is not turned down
    // for a reason this test is not about.
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::ServerStatus::Online(); }, 2000));
    account->StartCoroutine(account->DeleteAccount());
    // Waits for the event and not for the deletion, because the point is the state at that moment:
    // listeners of the switch must already find the new account.
    ASSERT_TRUE(PumpUntil(h, [&] { return heard.count > 0; }, 3000));
    EXPECT_TRUE(account->id && *account->id != id && !account->pending()) << "the switch follows the new account";
    // Exactly one: the failed attempt announced no switch.
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(NotificationDriver::Shown(),
              (std::vector<std::string>{"Could not delete account, please try again", "Account Deleted"}));
    EXPECT_TRUE(SystemMenu::IsHidden()) << "the new account has not been onboarded: the menu keeps the ball away";
    EXPECT_FALSE(backend.Account(id));
    EXPECT_TRUE(account->GetStoredCredentials().empty());
    const auto& body = backend.Requests();
    // Searched from the back to get the latest DELETE, the one that succeeded, and not the dropped
    // one.
    const auto del = std::find_if(body.rbegin(), body.rend(), [](const auto& r) { return r.method == "DELETE"; });
    ASSERT_NE(del, body.rend());
    EXPECT_EQ(del->body, R"({"accountID":")" + id + R"(","why":"XR Menu deletion"})");
    EXPECT_EQ(del->Header("Content-Type"), "application/json");
    // Needed because the listener is a local variable; the handler is matched by building it again
    // from the same object and method.
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&heard, &SwitchingUserHeard::On));
}

}  // namespace
