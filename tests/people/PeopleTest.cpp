// The people model over its sources: the friends lists, requests both ways,
// featured and suggested people, random matches, sessions the registry
// knows (and those seen on the local network) and presence records, with
// the time-outs on the runtime's one simulated clock.

#include "people/People.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SignedInPeople.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "foundation/DateTime.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "standin/StandInPeople.h"
#include "platform/engine/Time.h"
#include "support/HttpPump.h"
#include <algorithm>

namespace {

using nlohmann::json;
using Zorvik::NetSession;
using Zorvik::NetSessions;
using Zorvik::People;
using Zorvik::Person;
using Zorvik::PersonSet;
using Zorvik::WhereSeen;

// A view as the model sees it: a filter, a random-match task, counts of calls.
struct FakeView : Zorvik::ConnectionScreenInterface {
    bool IsBubbleView() const override { return true; }
    void Refresh() override { ++refreshes; }
    void SearchDone() override { ++searchesDone; }
    const Engine::CoroutineHandle& randomSearchTask() const override { return task; }
    void randomSearchTask(Engine::CoroutineHandle t) override { task = std::move(t); }
    WhereSeen currentFilter() const override { return filter; }
    void currentFilter(WhereSeen f) override { filter = f; }
    int refreshes = 0, searchesDone = 0;
    Engine::CoroutineHandle task;
    WhereSeen filter = WhereSeen::Self | WhereSeen::Friend | WhereSeen::Suggested | WhereSeen::RandomMatch;
};

Zorvik::DateTime SecondsAgo(double s) {
    const Zorvik::DateTime now = Zorvik::DateTime::Now();
    return Zorvik::DateTime(now.Ticks() - static_cast<std::int64_t>(s * Zorvik::DateTime::kTicksPerSecond), now.Kind());
}

class PeopleTest : public ZorvikTest::SignedInPeople {
protected:
    void Begin(const std::function<void()>& sources) {
        Start([&] {
            if (sources) sources();
        });
        app.backend.object->AddComponent<Zorvik::Users>();
    }
    // Friends F1..F4, blocked BLK1, a request the user sent OUT1, one they got IN01,
    // featured FEAT1 and suggested SUG1, SUG2.
    void ManySources() {
        Begin([&] {
            for (const char* f : {"F1", "F2", "F3", "F4"}) {
                people().SetRelation(id, f, "FRIEND", 100);
                people().SetRelation(f, id, "FRIEND", 100);
                people().SetName(f, std::string("Friend ") + f);
            }
            people().SetRelation(id, "BLK1", "BLOCKED", 100);
            people().SetRelation(id, "OUT1", "REQUESTED", 100);
            people().SetRelation("IN01", id, "REQUESTED", 100);
            people().SetName("IN01", "Ina");
            people().SetFeatured({json{{"id", "FEAT1"}, {"name", "Fay"}}});
            backend.SetDocument("/user/" + id + "/friends/suggested",
                                json{{"suggested", {{{"id", "SUG1"}, {"name", "Sue"}}, {{"id", "SUG2"}, {"name", "Sam"}},
                                                    {{"name", "no id"}}}}}
                                    .dump());
        });
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Friends::GetFriends().size() == 4 && Zorvik::Friends::IsBlocked("BLK1"); },
                                          60 * 30));
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            h, [&] { return !featured->featuredPeople().empty() && !requests->GetRequested().empty(); }, 60 * 30));
        model.Init(&view);
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return model.GetPerson("SUG2") != nullptr; }, 60 * 30));
        model.RefreshStatus();
    }
    WhereSeen Flags(const std::string& account) {
        const auto p = model.GetPerson(account);
        return p ? p->whereSeen() : WhereSeen::Nowhere;
    }
    // A session the registry knows, heard `heard` seconds ago, with its members.
    std::shared_ptr<NetSession> AddSession(double heard, std::vector<std::pair<std::string, Zorvik::ClientGUID*>> members) {
        auto s = std::make_shared<NetSession>();
        s->info.m_sessionID = Zorvik::SessionGUID::MakeNew();
        s->info.m_isAcceptingJoins = true;
        s->info.m_hostClientIndex = 0;
        std::int32_t index = 0;
        for (auto& [account, client] : members) {
            NetSession::MemberInfo m;
            m.m_accountID = account;
            m.m_clientID = client;
            m.m_clientIndex = index++;
            m.m_displayName = "Shown " + account;
            s->info.m_members.push_back(m);
        }
        NetSessions::AddSession(s);
        s->m_lastReceiveTime = SecondsAgo(heard);
        return s;
    }
    static Zorvik::NetClient::LiveClientUpdateV2 Presence(const std::string& account) {
        Zorvik::NetClient::LiveClientUpdateV2 r;
        r.myAccountID = account;
        return r;
    }

    FakeView view;
    People model;
};

TEST_F(PeopleTest, EachSourceGivesItsFlagsAndABlockedPersonIsOnlyInTheBlockedSet) {
    ManySources();
    model.AddRandomMatches({Zorvik::RandomMatchInfo(json{{"id", "RND1"}, {"name", "Rae"}, {"online", true}}),
                            Zorvik::RandomMatchInfo(json{{"id", "BLK1"}, {"name", "Blocked"}, {"online", true}})});
    const std::vector<std::pair<std::string, WhereSeen>> expected = {
        {id, WhereSeen::Self},
        {"F1", WhereSeen::Friend},
        {"F2", WhereSeen::Friend},
        {"F3", WhereSeen::Friend},
        {"F4", WhereSeen::Friend},
        {"OUT1", WhereSeen::Suggested},
        {"IN01", WhereSeen::PendingFriend | WhereSeen::Suggested},
        {"FEAT1", WhereSeen::Featured},
        {"SUG1", WhereSeen::Suggested},
        {"SUG2", WhereSeen::Suggested},
        {"RND1", WhereSeen::RandomMatch},
        // Listed as blocked, and again by a random page: marked blocked wherever it comes from.
        {"BLK1", WhereSeen::BlockedList | WhereSeen::RandomMatch},
    };
    for (const auto& [account, flags] : expected) EXPECT_EQ(static_cast<int>(Flags(account)), static_cast<int>(flags)) << account;
    EXPECT_EQ(model.blockSet, (std::set<std::string>{"BLK1"}));
    EXPECT_TRUE(model.IsBlocked(std::string("BLK1")));
    EXPECT_FALSE(model.IsBlocked(std::nullopt));
    EXPECT_EQ(model.GetPerson("F1")->name, "Friend F1");
    EXPECT_EQ(model.GetPerson("IN01")->name, "Ina");
    EXPECT_TRUE(model.Self && model.Self->isOnline && model.Self->isSelf());
    EXPECT_EQ(model.AllPeople().size(), expected.size());
    EXPECT_TRUE(h.LogContains("Saw bad user ID in addIDs"));
    EXPECT_GE(view.refreshes, 1) << "a fresh suggested document refreshes the view";

    // A view's filter as the views build it: the blocked one stays out of every set but the blocked one.
    for (const WhereSeen filter : {WhereSeen::Friend | WhereSeen::Suggested | WhereSeen::RandomMatch, WhereSeen::RandomMatch}) {
        PersonSet shown;
        model.GetFiltered(shown, [&](const Person& p) { return HasAny(p.whereSeen(), filter) && !p.isBlocked(); }, 50, false);
        for (const auto& p : shown) EXPECT_NE(p->accountID, "BLK1");
    }
}

TEST_F(PeopleTest, AtTheLimitRandomThenSuggestedAreDroppedFeaturedNeverAndBelowItNothingIsRendered) {
    ManySources();
    model.AddRandomMatches({Zorvik::RandomMatchInfo(json{{"id", "RND1"}, {"name", "Rae"}, {"online", true}}),
                            Zorvik::RandomMatchInfo(json{{"id", "RND2"}, {"name", "Rob"}, {"online", true}})});
    const auto pick = [](WhereSeen kinds) {
        return [kinds](const Person& p) { return HasAny(p.whereSeen(), kinds) && !p.isBlocked(); };
    };
    struct Case {
        const char* name;
        WhereSeen kinds;
        int limit;
        std::set<std::string> kept;
        bool rendered;
    };
    const std::vector<Case> cases = {
        // 2 random, 2 suggested (OUT1 and IN01 count as suggested too, so 4) and 4 friends: friends stay.
        {"at the limit", WhereSeen::Friend | WhereSeen::RandomMatch | WhereSeen::SeenInSession, 5,
         {"F1", "F2", "F3", "F4"}, true},
        {"featured kept above the limit", WhereSeen::Featured | WhereSeen::Friend | WhereSeen::RandomMatch, 2,
         {"FEAT1"}, true},
        {"below the limit", WhereSeen::Friend | WhereSeen::RandomMatch, 50, {"F1", "F2", "F3", "F4", "RND1", "RND2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [account, p] : model.AllPeople()) p->isRendered = false;
        PersonSet shown;
        model.GetFiltered(shown, pick(c.kinds), c.limit, false);
        std::set<std::string> ids;
        for (const auto& p : shown) {
            ids.insert(p->accountID);
            EXPECT_EQ(p->isRendered, c.rendered) << p->accountID;
        }
        EXPECT_EQ(ids, c.kept);
    }

    // Eight people, 2 random matches, 2 suggested and 4 friends, at a limit of 5: the random
    // matches go first, then the suggested, and the friends stay.
    for (const auto& [account, p] : model.AllPeople()) p->isRendered = false;
    PersonSet shown;
    model.GetFiltered(
        shown,
        [](const Person& p) {
            return p.accountID == "RND1" || p.accountID == "RND2" || p.accountID == "SUG1" || p.accountID == "SUG2" ||
                   (p.isFriend() && !p.isBlocked());
        },
        5, false);
    std::set<std::string> ids;
    for (const auto& p : shown) {
        ids.insert(p->accountID);
        EXPECT_TRUE(p->isRendered);
    }
    EXPECT_EQ(ids, (std::set<std::string>{"F1", "F2", "F3", "F4"}));
    for (const char* gone : {"RND1", "RND2", "SUG1", "SUG2"}) EXPECT_FALSE(model.GetPerson(gone)->isRendered) << gone;

    // A record no longer the table's own leaves the set on the next pass.
    auto stale = model.GetPerson("F1");
    model.allPeople["F1"] = std::make_shared<Person>(*stale);
    model.GetFiltered(shown, [](const Person& p) { return p.isFriend(); }, 50, false);
    EXPECT_FALSE(shown.count(stale));
    EXPECT_FALSE(stale->isRendered);
}

TEST_F(PeopleTest, PresenceTimesOutAfterTenSecondsAndSessionsAreHeardForTenSecondsOrOnTheLanForTen) {
    ManySources();
    Zorvik::ClientGUID* f1Client = Zorvik::ClientGUID::MakeNew("f1");
    model.GetPerson("F1")->clientGUID = f1Client->GetValues();

    // F1's presence: online now, offline once more than 10 s have passed without another.
    auto record = Presence("F1");
    model.OnNewClientInfo(f1Client, &record);
    ASSERT_TRUE(model.GetPerson("F1")->isOnline);
    h.StepSeconds(9.9);
    model.RefreshStatus();
    EXPECT_TRUE(model.GetPerson("F1")->isOnline) << "9.9 s is not yet too long";
    h.StepSeconds(0.6);
    model.RefreshStatus();
    EXPECT_FALSE(model.GetPerson("F1")->isOnline);
    EXPECT_TRUE(h.LogContains("Friend F1 offline with session timeout"));
    EXPECT_TRUE(model.Self->isOnline) << "the user's own record never times out";

    // Sessions: one heard exactly 10 s ago is skipped, one at 9.9 s refreshes its members.
    Zorvik::ClientGUID* f2Client = Zorvik::ClientGUID::MakeNew("f2");
    Zorvik::ClientGUID* f3Client = Zorvik::ClientGUID::MakeNew("f3");
    AddSession(10.0, {{"F2", f2Client}});
    AddSession(9.9, {{"F3", f3Client}, {"F4", Zorvik::ClientGUID::MakeNew("f4")}});
    model.RefreshStatus();
    EXPECT_FALSE(model.GetPerson("F2")->Has(WhereSeen::SeenInSession));
    EXPECT_TRUE(model.GetPerson("F3")->Has(WhereSeen::SeenInSession));
    EXPECT_EQ(model.GetPerson("F3")->name, "Shown F3");
    EXPECT_FALSE(model.GetPerson("F3")->isSessionMember) << "the host";
    EXPECT_TRUE(model.GetPerson("F4")->isSessionMember);
    // An announce is no backend record: it links no account to a client.
    EXPECT_FALSE(model.GetPerson("F3")->clientGUID.has_value());

    // Members of a session seen on the local network within 10 s become random matches.
    auto lan = AddSession(1.0, {{"LAN00001", Zorvik::ClientGUID::MakeNew("l1")}, {"LAN00002", Zorvik::ClientGUID::MakeNew("l2")}});
    lan->WasSeenOnLan = true;
    lan->TimeLastSeenOnLan = SecondsAgo(9.0);
    model.RefreshStatus();
    for (const char* m : {"LAN00001", "LAN00002"})
        EXPECT_EQ(static_cast<int>(Flags(m)), static_cast<int>(WhereSeen::SeenInSession | WhereSeen::RandomMatch)) << m;
    auto later = AddSession(1.0, {{"LAN00003", nullptr}});
    later->WasSeenOnLan = true;
    later->TimeLastSeenOnLan = SecondsAgo(10.0);
    model.RefreshStatus();
    // Known only through an unknown member: in session, no random match.
    EXPECT_EQ(static_cast<int>(Flags("LAN00003")), static_cast<int>(WhereSeen::SeenInSession));
}

TEST_F(PeopleTest, PresenceIsBelievedOnlyFromTheLinkedClientAndAnAnnounceNeverRelinksAnAccount) {
    ManySources();
    Zorvik::ClientGUID* bClient = Zorvik::ClientGUID::MakeNew("b");
    Zorvik::ClientGUID* cClient = Zorvik::ClientGUID::MakeNew("c");
    auto b = model.GetPerson("F2");
    b->clientGUID = bClient->GetValues();

    auto busy = Presence("F2");
    busy.m_payload["BusyState"] = Zorvik::NetValue(true);
    busy.m_payload["Spectate"] = Zorvik::NetValue(std::int32_t{6});
    busy.m_payload["LastKnownPlatform"] = Zorvik::NetValue(std::string("Quest"));
    model.OnNewClientInfo(bClient, &busy);
    EXPECT_TRUE(b->isOnline);
    EXPECT_TRUE(b->isBusy);
    EXPECT_EQ(b->personalSpectateMode, 6);
    EXPECT_EQ(b->lastKnownPlatform, "Quest");

    // Later C hosts a session listing B's account with C's own client, heard
    // after B's last presence, and speaks in B's name.
    h.StepSeconds(2);
    AddSession(0.1, {{"F2", cClient}});
    model.RefreshStatus();
    EXPECT_TRUE(b->Has(WhereSeen::SeenInSession)) << "the member was taken in";
    EXPECT_EQ(b->clientGUID, bClient->GetValues()) << "the announce re-linked the account";
    auto forged = Presence("F2");
    forged.m_payload["BusyState"] = Zorvik::NetValue(false);
    forged.m_payload["LastKnownPlatform"] = Zorvik::NetValue(std::string("<b>forged</b>"));
    model.OnNewClientInfo(cClient, &forged);
    EXPECT_TRUE(b->isBusy);
    EXPECT_EQ(b->lastKnownPlatform, "Quest");

    // Unknown accounts and empty records change nothing.
    auto stranger = Presence("NOBODY01");
    model.OnNewClientInfo(cClient, &stranger);
    model.OnNewClientInfo(bClient, nullptr);
    EXPECT_EQ(model.GetPerson("NOBODY01"), nullptr);

    // A friend entry without a client id keeps the link learned before.
    Zorvik::Friend entry;
    entry.id = "F2";
    entry.name = "Friend F2";
    model.AddFriend(entry, WhereSeen::Friend);
    EXPECT_EQ(b->clientGUID, bClient->GetValues());
}

}  // namespace

namespace {

class PeopleRandomTest : public PeopleTest {
protected:
    // The random-page requests so far, as "page?pageSize".
    std::vector<std::string> Pages() {
        std::vector<std::string> out;
        const std::string prefix = "/user/" + id + "/random/page/";
        for (const auto& r : backend.Requests())
            if (r.path.rfind(prefix, 0) == 0) {
                std::string size;
                for (const auto& [k, v] : r.query)
                    if (k == "pageSize") size = v;
                out.push_back(r.path.substr(prefix.size()) + "?" + size);
            }
        return out;
    }
    static json Entry(const std::string& account, bool online = true) {
        return {{"id", account}, {"name", "Random " + account}, {"online", online}};
    }
    std::vector<json> Pool(int n) {
        std::vector<json> pool;
        for (int i = 0; i < n; ++i) pool.push_back(Entry("R" + std::to_string(1000 + i)));
        return pool;
    }
};

TEST_F(PeopleRandomTest, PagesAreAskedUpToTheMaximumOrWhatTheBackendHasAndOnlyOnlineStrangersBecomePeople) {
    ManySources();
    struct Case {
        const char* name;
        int maxRandoms;
        std::optional<std::int64_t> num;
        std::vector<std::string> pages;
    };
    const std::vector<Case> cases = {
        {"60 asks three pages of 25", 60, std::nullopt, {"0?25", "1?25", "2?25"}},
        {"the backend has 30", 60, 30, {"0?25", "1?25"}},
        {"the list view's 50", 50, std::nullopt, {"0?25", "1?25"}},
        {"fewer than a page", 10, std::nullopt, {"0?10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        people().SetRandomPool(Pool(80), c.num);
        backend.ClearRequests();
        view.filter = WhereSeen::RandomMatch;
        view.task = model.Start(model.DoRandom(c.maxRandoms));
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Pages().size() >= c.pages.size(); }, 60 * 30));
        view.filter = WhereSeen::Friend;  // the cycle ends at its next start
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !view.task.IsRunning(); }, 60 * 30));
        EXPECT_EQ(Pages(), c.pages);
    }

    // Offline, blocked and the user's own entry never become people; the rest do, offline until presence.
    people().SetRandomPool({Entry("OFFLINE1", false), Entry("BLK1"), Entry(id), Entry("NEWRND01"),
                            json{{"name", "no id"}, {"online", true}}});
    view.filter = WhereSeen::RandomMatch;
    view.task = model.Start(model.DoRandom(10));
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return model.GetPerson("NEWRND01") != nullptr; }, 60 * 30));
    EXPECT_EQ(model.GetPerson("OFFLINE1"), nullptr);
    EXPECT_FALSE(model.GetPerson("BLK1")->isRandomMatch());
    EXPECT_FALSE(model.GetPerson(id)->isRandomMatch());
    EXPECT_FALSE(model.GetPerson("NEWRND01")->isOnline);
    EXPECT_GE(view.refreshes, 1);
    view.filter = WhereSeen::Friend;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !view.task.IsRunning(); }, 60 * 30));
}

TEST_F(PeopleRandomTest, ALaterCycleDropsAPureRandomMatchButKeepsAFriendAndAFailedPagePausesTenSeconds) {
    ManySources();
    Zorvik::ClientGUID* gone = Zorvik::ClientGUID::MakeNew("gone");
    json goneEntry = Entry("GONE0001");
    goneEntry["clientID"] = Zorvik::ServerUtils::ToBase64URL(gone->Bytes());
    people().SetRandomPool({goneEntry, Entry("F1")});
    view.filter = WhereSeen::RandomMatch;
    view.task = model.Start(model.DoRandom(10));
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return model.GetPerson("GONE0001") != nullptr; }, 60 * 30));
    model.RefreshStatus();
    EXPECT_TRUE(Zorvik::NetClientWatcher::IsWatching(gone)) << "every known client is watched";
    EXPECT_TRUE(model.GetPerson("F1")->isRandomMatch());

    // The next cycle has neither: the pure match goes (and its presence stream), the friend stays.
    people().SetRandomPool({});
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return model.GetPerson("GONE0001") == nullptr; }, 60 * 30));
    EXPECT_FALSE(Zorvik::NetClientWatcher::IsWatching(gone));
    ASSERT_NE(model.GetPerson("F1"), nullptr);
    EXPECT_TRUE(model.GetPerson("F1")->isFriend());

    // A failed page: logged, then 10 s before the cycle ends and 5 more before the next.
    backend.ClearRequests();
    backend.Script("GET", "/user/" + id + "/random/page/0", {.status = 500, .body = "{}"});
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Pages().size() == 1; }, 60 * 30));
    const double failedAt = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Pages().size() == 2; }, 60 * 30));
    EXPECT_GE(Engine::Time::realtimeSinceStartup() - failedAt, 10.0 + 5.0 - 0.1);
    const std::vector<std::string> logged = h.Messages();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& m) { return m.rfind("Failed to download:\n", 0) == 0; }));
    view.filter = WhereSeen::Friend;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !view.task.IsRunning(); }, 60 * 30));
}

TEST_F(PeopleRandomTest, SearchAsksByNameWithTheTextEscapedAndAnAddressOnlyOnceTypingEnds) {
    ManySources();
    people().SetName("SRCH0001", "Jo & Co Smith");
    people().SetEmail("SRCH0002", "a@b.c");
    const auto searches = [&] {
        std::vector<std::string> out;
        for (const auto& r : backend.Requests())
            if (r.path == "/user/search")
                for (const auto& [k, v] : r.query) out.push_back(k + "=" + v);
        return out;
    };
    struct Step {
        std::string query;
        bool finished;
        std::vector<std::string> asked;  // all search requests so far
    };
    const std::vector<Step> steps = {
        {"", true, {}},
        {"a@b", false, {"search=a@b"}},
        {"a@b.", false, {"search=a@b"}},
        {"a@b.c", false, {"search=a@b"}},
        {"a@b.c", true, {"search=a@b", "email=a@b.c"}},
        {"Jo & Co", true, {"search=a@b", "email=a@b.c", "search=Jo & Co"}},
    };
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.query);
        auto task = model.Start(model.DoSearch(s.query, s.finished));
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !task.IsRunning(); }, 60 * 30));
        EXPECT_EQ(searches(), s.asked);
        if (s.finished) ++done;
        EXPECT_EQ(view.searchesDone, done);
    }
    EXPECT_TRUE(h.LogContains("Email Result=True"));
    ASSERT_NE(model.GetPerson("SRCH0001"), nullptr);
    EXPECT_TRUE(model.GetPerson("SRCH0001")->isSearchResult());
    // The raw query as sent: "&" and blanks escaped, so the backend saw one value.
    bool escaped = false;
    for (const auto& r : backend.Requests())
        if (r.path == "/user/search" && r.query.size() == 1 && r.query[0].second == "Jo & Co") escaped = true;
    EXPECT_TRUE(escaped);

    // A search hit on a known friend keeps the friend, only the hit goes again.
    people().SetName("F3", "Jo & Co Three");
    auto again = model.Start(model.DoSearch("Jo & Co", true));
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !again.IsRunning(); }, 60 * 30));
    model.RemoveSearchResults();
    EXPECT_EQ(model.GetPerson("SRCH0001"), nullptr);
    ASSERT_NE(model.GetPerson("F3"), nullptr);
    EXPECT_FALSE(model.GetPerson("F3")->isSearchResult());
}

}  // namespace
