#include "backend/DocumentSync.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/ServerTime.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "foundation/Handler.h"
#include "platform/engine/Behaviour.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DBPrefs;
using Zorvik::DocumentState;
using Zorvik::DocumentSync;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;

// Keeps a copy of each state it is handed, so a test can check both how often it was called and
// with what. The handler is bound to this object, which therefore has to outlive its subscription.
struct Received {
    std::vector<DocumentState> states;
    void On(const void*, DocumentState& s) { states.push_back(s); }
    // Builds a new handler on each call. One test subscribes with one result and unsubscribes with
    // another, so handlers made from the same object and method must count as the same subscriber.
    DocumentSync::StateHandler Handler() { return Zorvik::MakeHandler(this, &Received::On); }
};

class DocumentSyncTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    // Has to run before path, docs() or Gets() mean anything. The wait comes before the last line
    // because that line dereferences the account id. A failing ASSERT leaves just this helper, not
    // the test that called it.
    void StartApp(Engine::Runtime& rt) {
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        ASSERT_TRUE(PumpUntil(rt, [&] { return Zorvik::Server::ready(); }, 3000));
        path = "/user/" + *objects.account->id + "/profile";
    }
    DocumentSync& docs() { return *objects.documents; }
    std::size_t Gets() { return backend.Count("GET", path); }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    std::string path;
};

TEST_F(DocumentSyncTest, ADocumentIsCachedByItsEtagKeptOn304AndServedFromTheCacheAfterARestart) {
    StartApp(h.runtime());
    // The extra blanks and the name-before-age order are deliberate. The stored text can match the
    // expectation below only if the document was parsed and written out again, not saved as
    // received.
    backend.SetDocument(path, R"({"name":"Ann",  "age":3})");
    Received got;
    docs().Subscribe(path, 30, got.Handler());
    ASSERT_TRUE(PumpUntil(h, [&] { return !got.states.empty(); }, 200));
    EXPECT_FALSE(got.states[0].cached);
    EXPECT_EQ(got.states[0].document, nlohmann::json::parse(R"({"age":3,"name":"Ann"})"));
    EXPECT_EQ(DBPrefs::GetString("doc:" + path), R"({"age":3,"name":"Ann"})") << "written back with sorted keys";
    EXPECT_EQ(DBPrefs::GetString("doc:" + path + "#etag"), backend.EtagOf(path));
    const auto firstTime = DBPrefs::GetInt("doc:" + path + "#time");

    // Stale after 30 s: asked again with the tag, answered 304.
    PumpSeconds(h, 32);
    EXPECT_EQ(Gets(), 2u);
    EXPECT_EQ(backend.Requests().back().Header("If-None-Match"), backend.EtagOf(path));
    // A 304 brings no new content, so the subscriber still has just the first state. The stored
    // time moves on regardless, which makes the entry count as fresh for another 30 s.
    EXPECT_EQ(got.states.size(), 1u);
    EXPECT_GT(DBPrefs::GetInt("doc:" + path + "#time"), firstTime);

    // A new version is handed on.
    backend.SetDocument(path, R"({"name":"Bea"})");
    PumpSeconds(h, 32);
    ASSERT_EQ(got.states.size(), 2u);
    EXPECT_EQ(got.states[1].document["name"], "Bea");
    const auto storedTime = DBPrefs::GetInt("doc:" + path + "#time");
    Engine::Object::DestroyImmediate(objects.object);

    // The next start has the last copy at once, before asking anything.
    backend.ClearRequests();
    // Reuses the first run's data path, so the keys written above are what the second run finds.
    // The old objects are destroyed first so that they no longer take part.
    ZorvikTest::NextRun next(h.dataPath());
    objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
    // Subscribe reads the stored copy synchronously, so the database has to be open before it is
    // called.
    ASSERT_TRUE(PumpUntil(next.runtime(), [] { return Zorvik::Database::OpenNow(); }));
    Received cached;
    objects.documents->Subscribe(path, 30, cached.Handler());
    // Nothing is pumped after Subscribe, so this state was delivered from inside the call itself.
    ASSERT_EQ(cached.states.size(), 1u);
    EXPECT_TRUE(cached.states[0].cached);
    EXPECT_EQ(cached.states[0].timeSynced, storedTime);
    EXPECT_EQ(cached.states[0].document["name"], "Bea");
    EXPECT_EQ(Gets(), 0u);
}

TEST_F(DocumentSyncTest, A401UnsubscribesEveryHandlerOfThePath) {
    StartApp(h.runtime());
    // Scripted for one request. The document set further down would answer a second one, so
    // silence afterwards proves that nobody asked again.
    backend.Script("GET", path, {.status = 401});
    Received a, b;
    docs().Subscribe(path, 30, a.Handler());
    docs().Subscribe(path, 30, b.Handler());
    ASSERT_TRUE(PumpUntil(h, [&] { return !docs().IsSubscribed(path); }, 200));
    h.ExpectLogged("Unauthorised access attempt for " + path + " - unsubscribing and voiding handlers.",
                   Engine::LogType::Warning);
    backend.SetDocument(path, R"({"a":1})");
    // Longer than the 30 s interval, so a path that was still subscribed would have been requested
    // again by now.
    PumpSeconds(h, 40);
    EXPECT_TRUE(a.states.empty());
    EXPECT_TRUE(b.states.empty());
    // Both subscribers shared a single request, and its 401 removed both of them.
    EXPECT_EQ(Gets(), 1u);
}

TEST_F(DocumentSyncTest, AnotherErrorStatusIsRetriedOnTheNextPass) {
    StartApp(h.runtime());
    backend.Script("GET", path, {.status = 500});
    backend.SetDocument(path, R"({"a":1})");
    Received got;
    docs().Subscribe(path, 30, got.Handler());
    ASSERT_TRUE(PumpUntil(h, [&] { return !got.states.empty(); }, 300));
    // The first GET used up the scripted 500 and the second brought the document.
    EXPECT_EQ(Gets(), 2u);
    h.ExpectLogged("Can't sync " + backend.URL() + path + ": Status code 500", Engine::LogType::Warning);
}

TEST_F(DocumentSyncTest, ASecondSubscriberKeepsTheIntervalAndAloneGetsTheStoredCopy) {
    StartApp(h.runtime());
    DBPrefs::SetString("doc:/d", R"({"v":1})");
    // Stamped with the current time, so the copy is not stale at the moment of subscribing.
    DBPrefs::SetString("doc:/d#time", std::to_string(Zorvik::ServerTime::NowLocalUnixTime()));
    DBPrefs::SetString("doc:/empty", "{}");
    Received first, second, empty;
    docs().Subscribe("/empty", 30, empty.Handler());
    EXPECT_TRUE(empty.states.empty()) << "an empty stored copy is not delivered";
    docs().Subscribe("/d", 30, first.Handler());
    docs().Subscribe("/d", 5, second.Handler());
    // Each handler has one state although the second joined later: the stored copy goes to the
    // newcomer and is not repeated to handlers already there.
    EXPECT_EQ(first.states.size(), 1u);
    EXPECT_EQ(second.states.size(), 1u);
    // The first subscriber's 30 stays. The second one's 5 is not adopted, although it is shorter.
    EXPECT_EQ(docs().Find("/d")->syncIntervalSecs, 30);
    docs().Unsubscribe("/d", first.Handler());
    // The path stays subscribed while one handler is left, and goes with the last.
    EXPECT_TRUE(docs().IsSubscribed("/d"));
    docs().Unsubscribe("/d", second.Handler());
    EXPECT_FALSE(docs().IsSubscribed("/d"));
}

TEST_F(DocumentSyncTest, FetchAlwaysAnswersAndTakesADocumentWithoutAnEtag) {
    StartApp(h.runtime());
    struct Case {
        const char* name;
        std::optional<ZorvikTest::ScriptedAnswer> answer;
        std::optional<std::string> document;  // served without an ETag
        bool expectDocument;
    };
    const std::vector<Case> cases = {
        {"no-etag", std::nullopt, R"({"x":1})", true},
        {"500", ZorvikTest::ScriptedAnswer{.status = 500}, std::nullopt, false},
        {"401", ZorvikTest::ScriptedAnswer{.status = 401}, std::nullopt, false},
        {"not an object", ZorvikTest::ScriptedAnswer{.body = "[1,2]"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the path, so names must differ. A repeated name could be
        // answered from the copy an earlier case had stored.
        const std::string p = std::string("/fetch/") + c.name;
        if (c.answer) backend.Script("GET", p, *c.answer);
        if (c.document) backend.SetDocument(p, *c.document, false);
        int calls = 0;
        std::optional<nlohmann::json> result;
        docs().Fetch(p, [&](const std::optional<nlohmann::json>& d) { ++calls, result = d; }, 3600);
        ASSERT_TRUE(PumpUntil(h, [&] { return calls > 0; }, 200));
        // The callback has already run. The extra time would reveal a second call for the same
        // fetch.
        PumpSeconds(h, 0.5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result.has_value(), c.expectDocument);
        // Storing goes with success: an error status or an array body leaves no key behind, so a
        // later fetch is not answered with it.
        EXPECT_EQ(DBPrefs::HasKey("doc:" + p), c.expectDocument);
    }
    // Young enough: from the cache, without a request.
    backend.ClearRequests();
    std::optional<nlohmann::json> cached;
    docs().Fetch("/fetch/no-etag", [&](const std::optional<nlohmann::json>& d) { cached = d; }, 3600);
    // Checked without pumping, so the callback must have run inside Fetch. The entry was stored
    // moments ago, far below the 3600 s age limit.
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["x"], 1);
    EXPECT_TRUE(backend.Requests().empty() || backend.Requests().back().path == "/about");
}

TEST_F(DocumentSyncTest, AnUnchangedTextCallsNoSubscriberEvenWithANewEtag) {
    StartApp(h.runtime());
    backend.SetDocument(path, R"({"a":1})");
    Received got;
    docs().Subscribe(path, 30, got.Handler());
    ASSERT_TRUE(PumpUntil(h, [&] { return !got.states.empty(); }, 200));
    const auto firstTag = DBPrefs::GetString("doc:" + path + "#etag");
    // Same text as before under another tag, which forces a full answer instead of a 304.
    backend.Script("GET", path, {.body = R"({"a":1})", .headers = {{"ETag", "\"other\""}}});
    PumpSeconds(h, 32);
    EXPECT_EQ(Gets(), 2u);
    EXPECT_EQ(got.states.size(), 1u);
    // The tag is kept along with the unchanged text, so the new one is not stored.
    EXPECT_EQ(DBPrefs::GetString("doc:" + path + "#etag"), firstTag);
}

TEST_F(DocumentSyncTest, RefreshMarksOnlyThePrefixStaleAndResetClearsTheCache) {
    StartApp(h.runtime());
    // The paths are near misses. ABCE differs from ABCD in the last character, and "/axb/x" would
    // match "/a_b/" if the underscore acted as the single-character wildcard it is in an SQL LIKE
    // pattern.
    for (const std::string p : {"/user/ABCD/profile", "/user/ABCD/friends", "/user/ABCE/profile", "/a_b/x", "/axb/x"}) {
        DBPrefs::SetString("doc:" + p, "{}");
        // Any value other than 0 will do, since Refresh marks an entry stale by setting its time
        // to 0.
        DBPrefs::SetString("doc:" + p + "#time", "1000");
    }
    docs().Refresh("/user/ABCD");
    docs().Refresh("/a_b/");
    for (const auto& [p, t] : std::vector<std::pair<std::string, std::string>>{{"/user/ABCD/profile", "0"},
                                                                                {"/user/ABCD/friends", "0"},
                                                                                {"/user/ABCE/profile", "1000"},
                                                                                {"/a_b/x", "0"},
                                                                                {"/axb/x", "1000"}})
        EXPECT_EQ(DBPrefs::GetString("doc:" + p + "#time"), t) << p;

    // Lies outside the "doc:" prefix, so Reset has to leave it alone.
    DBPrefs::SetString("shared:keep", "1");
    docs().Reset();
    EXPECT_TRUE(DBPrefs::GetKeys("doc:%").empty());
    EXPECT_EQ(DBPrefs::GetString("shared:keep"), "1");
    h.ExpectLogged("Document cache cleared");
}

// Runs an action in its Update: between a request's arrival at the stand-in
// and the frame pass that resumes the task waiting for its answer.
class OnUpdate : public Engine::Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        // Calling an empty std::function throws, so frames in which no test has set an action must
        // pass without a call.
        if (action) action();
    }
};

TEST_F(DocumentSyncTest, AnAnswerThatComesAfterTheAccountWentPendingIsNeitherStoredNorDelivered) {
    enum class Read { Subscription, OneShot };
    enum class Change { Reset, Switch };
    const struct {
        const char* name;
        Read read;
        Change change;
    } cases[] = {
        {"subscription, reset", Read::Subscription, Change::Reset},
        {"subscription, switch", Read::Subscription, Change::Switch},
        {"one-shot read, reset", Read::OneShot, Change::Reset},
        {"one-shot read, switch", Read::OneShot, Change::Switch},
    };
    StartApp(h.runtime());
    auto* hook = objects.object->AddComponent<OnUpdate>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts signed in, as the account the path belongs to.
        const std::string accountPath = path;
        backend.SetDocument(accountPath, R"({"name":"Ann"})");
        ASSERT_FALSE(objects.account->pending());
        // A stored copy would be delivered at once on subscribing and would look like the late
        // answer this case rules out.
        ASSERT_FALSE(DBPrefs::HasKey("doc:" + accountPath));
        const std::size_t getsBefore = backend.Count("GET", accountPath);
        bool changed = false;
        hook->action = [&] {
            if (changed || backend.Count("GET", accountPath) == getsBefore) return;
            changed = true;
            if (c.change == Change::Reset)
                objects.account->StartCoroutine(objects.account->Reset());
            else
                objects.account->SetIDToken(Zorvik::Account::GenerateID(), "");
            EXPECT_TRUE(objects.account->pending());
        };

        Received got;
        int consumed = 0;
        std::optional<nlohmann::json> document;
        if (c.read == Read::Subscription)
            docs().Subscribe(accountPath, 30, got.Handler());
        else
            docs().Fetch(accountPath, [&](const std::optional<nlohmann::json>& d) { ++consumed, document = d; }, 3600);
        ASSERT_TRUE(PumpUntil(h, [&] { return changed; }, 300));
        // Less than the loop's second: once signed in again it may rightly ask anew.
        PumpSeconds(h, 0.5);
        EXPECT_TRUE(got.states.empty()) << "a subscriber was handed the answer";
        EXPECT_FALSE(document) << "the consumer was handed the answer";
        // A one-shot read may end with an empty result or without a call. What it may not do is
        // hand over the document, which is checked above.
        EXPECT_LE(consumed, 1);
        EXPECT_FALSE(DBPrefs::HasKey("doc:" + accountPath)) << "stored after the account went pending";
        EXPECT_FALSE(DBPrefs::HasKey("doc:" + accountPath + "#etag"));
        // The action captures this iteration's locals by reference, so it must be cleared before
        // they go out of scope.
        hook->action = nullptr;
        // The handler points at got, which ends with this iteration.
        if (c.read == Read::Subscription) docs().UnsubscribeFull(accountPath);

        // Signed in again (the reset's new account, or back from the switch) for the next case.
        if (c.change == Change::Switch) {
            // "/user/" is six characters long, so the substring starting at 6 is the account id
            // within the path.
            const auto account = backend.Account(accountPath.substr(6, Zorvik::Account::ID_LENGTH));
            ASSERT_TRUE(account);
            objects.account->SetIDToken(account->id, account->token);
        }
        ASSERT_TRUE(PumpUntil(h, [&] { return !objects.account->pending(); }, 600));
        path = "/user/" + *objects.account->id + "/profile";
        // Switching back restores the same account and would give the same path again. Taking the
        // other document gives the next case a path not used just before; after a reset the id is
        // new and "/profile" serves.
        if (path == accountPath) path = "/user/" + *objects.account->id + "/friends";
    }
}

}  // namespace

namespace {

// The backend answers, then changes the document and says so while the
// answer is on its way: the announced change must not be taken as fetched.
TEST_F(DocumentSyncTest, AChangeAnnouncedWhileTheRequestIsOutIsFetchedSoonAfterTheOlderAnswer) {
    StartApp(h.runtime());
    backend.SetDocument(path, R"({"name":"Old"})");
    auto* hook = objects.object->AddComponent<OnUpdate>();
    bool told = false;
    hook->action = [&] {
        if (told || Gets() == 0) return;
        told = true;
        backend.SetDocument(path, R"({"name":"New"})");
        docs().Refresh(path);
    };
    Received got;
    // The long interval matters: an ordinary resync cannot be what brings the new version within
    // the wait below.
    docs().Subscribe(path, 300, got.Handler());
    ASSERT_TRUE(PumpUntil(h, [&] { return !got.states.empty(); }, 60 * 10));
    // The older answer is still delivered. The Refresh made in the meantime does not discard it,
    // but has to outlast it so that another request follows.
    EXPECT_EQ(got.states.back().document.value("name", ""), "Old");
    ASSERT_TRUE(PumpUntil(h, [&] { return got.states.back().document.value("name", "") == "New"; }, 60 * 30))
        << "the change waited for the 300 s interval";
    EXPECT_EQ(Gets(), 2u);
}

}  // namespace
