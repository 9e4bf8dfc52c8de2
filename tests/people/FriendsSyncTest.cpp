// The friends list, the friend requests and the featured people against the
// backend stand-in: one signed-in app whose account has a verified e-mail.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backend/DocumentSync.h"
#include "backend/ProfileTestApp.h"
#include "backend/ServerEvents.h"
#include "backend/ServerTime.h"
#include "net/sessions/NetClient.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "storage/DBPrefs.h"
#include "support/HttpPump.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "SignedInPeople.h"

namespace {

using nlohmann::json;
using Zorvik::FriendState;
using Zorvik::Friends;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;

// Adds nothing of its own: Start, ListedAs, people, id, h, backend and the component pointers all
// come from the base fixture.
class FriendsSyncTest : public ZorvikTest::SignedInPeople {};

using List = std::vector<std::pair<std::string, FriendState>>;

// Both swaps leave two entries, so a list that refreshed only when the count changed would keep
// AAAA0001 after the first and BBBB0002 after the second.
TEST_F(FriendsSyncTest, EachDocumentIsTheWholeListWhateverItsLength) {
    Start();
    people().SetRelation(id, "AAAA0001", "FRIEND", 100);
    people().SetRelation(id, "BBBB0002", "BLOCKED", 100);
    ASSERT_TRUE(ListedAs({{"AAAA0001", FriendState::FRIEND}, {"BBBB0002", FriendState::BLOCKED}}));

    // One friend swapped for another: the same length.
    people().SetRelation(id, "AAAA0001", std::nullopt, 0);
    people().SetRelation(id, "CCCC0003", "FRIEND", 100);
    ASSERT_TRUE(ListedAs({{"BBBB0002", FriendState::BLOCKED}, {"CCCC0003", FriendState::FRIEND}}));
    EXPECT_FALSE(Friends::IsFriend("AAAA0001"));

    // An ended block, at the same length again.
    people().SetRelation(id, "BBBB0002", std::nullopt, 0);
    people().SetRelation(id, "DDDD0004", "REQUESTED", 100);
    ASSERT_TRUE(ListedAs({{"CCCC0003", FriendState::FRIEND}, {"DDDD0004", FriendState::REQUESTED}}));
    EXPECT_FALSE(Friends::IsBlocked("BBBB0002"));
    // BBBB0002 held the only block, so the list of blocked accounts has to empty together with the
    // entry.
    EXPECT_TRUE(Friends::BlockedNow().empty());
}

TEST_F(FriendsSyncTest, AnUnknownStateIsLoggedAndTheRestOfTheDocumentStillApplies) {
    Start();
    people().SetRelation(id, "AAAA0001", "FRIEND", 100);
    people().SetRelation(id, "BBBB0002", "BLOCKED", 100);
    ASSERT_TRUE(ListedAs({{"AAAA0001", FriendState::FRIEND}, {"BBBB0002", FriendState::BLOCKED}}));
    Friends::SetState("AAAA0001", FriendState::UNKNOWN);  // an override the next document ends

    people().SetRelation(id, "AAAA0001", "BESTIE", 100);  // before the others in the document
    people().SetRelation(id, "BBBB0002", std::nullopt, 0);
    people().SetRelation(id, "CCCC0003", "IGNORED", 100);
    // AAAA0001 reads UNKNOWN both before and after this document, so the proof that it was applied
    // is BBBB0002 leaving and CCCC0003 arriving. An unreadable state keeps its account listed as
    // UNKNOWN instead of dropping it.
    ASSERT_TRUE(ListedAs({{"AAAA0001", FriendState::UNKNOWN}, {"CCCC0003", FriendState::IGNORED}}));
    h.ExpectLogged("Friends: unknown state \"BESTIE\" of AAAA0001", Engine::LogType::Error);
    EXPECT_TRUE(Friends::IsIgnored("CCCC0003"));
    EXPECT_FALSE(Friends::IsBlocked("BBBB0002"));
}

TEST_F(FriendsSyncTest, AStoredCopyShowsEveryoneOfflineAndTellsNoNewFriend) {
    // Both entries claim to be online, so a false from online() can only mean that the claim of a
    // stored copy is not taken over. The zero in since is replaced below.
    const json stored = {{"friends",
                          {{{"id", "AAAA0001"}, {"name", "Ann"}, {"state", "FRIEND"}, {"online", true}, {"since", 0}},
                           {{"id", "BBBB0002"}, {"state", "FRIEND"}, {"online", true}, {"since", 0}}}}};
    // The stored key and the scripted path both contain id, so this seeding needs the account to
    // be known and must come before the list is first asked for.
    Start([&] {
        // Now-friends by the clock, in a copy the app kept from an earlier run.
        json copy = stored;
        // A start of now makes both friendships young enough to be told, so silence later comes
        // from the copy being a stored one and not from its age.
        for (auto& f : copy["friends"]) f["since"] = Zorvik::ServerTime::NowLocalUnixTime();
        Zorvik::DBPrefs::SetString("doc:/user/" + id + "/friends", copy.dump());
        // The 503 stands until ClearScripts, which leaves the stored copy as the only source of
        // the list.
        backend.Script("GET", "/user/" + id + "/friends", {.status = 503}, -1);
    });
    ASSERT_TRUE(ListedAs({{"AAAA0001", FriendState::FRIEND}, {"BBBB0002", FriendState::FRIEND}}));
    for (const char* who : {"AAAA0001", "BBBB0002"}) EXPECT_FALSE(Friends::Find(who)->online()) << who;
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());

    // The backend's own copy may say who is online.
    backend.ClearScripts();
    people().SetOnline("AAAA0001", true);
    people().SetRelation(id, "AAAA0001", "FRIEND", 100);
    people().SetRelation(id, "BBBB0002", "FRIEND", 100);
    ASSERT_TRUE(PumpUntil(h, [] { return Friends::Find("AAAA0001") && Friends::Find("AAAA0001")->online(); }, 60 * 90));
    // The stored copy called this account online too, but SetOnline was called for AAAA0001 alone.
    EXPECT_FALSE(Friends::Find("BBBB0002")->online());
}

// The limit is exclusive: an age of 59 s is told and one of 60 s is not. The documents go straight
// to OnChanged, so no round trip to the backend adds to the age under test.
TEST_F(FriendsSyncTest, ANewFriendshipIsToldOnlyWithinAMinuteOfItsStart) {
    Start();
    struct Case {
        std::int32_t age_s;
        bool told;
    };
    int n = 0;
    // Each case gets an account of its own, FRND0001 to FRND0003, so no friendship from an earlier
    // case is the previous state of a later one.
    for (const Case c : {Case{59, true}, Case{60, false}, Case{0, true}}) {
        const std::string other = "FRND000" + std::to_string(++n);
        // Listing the account as REQUESTED first makes the next document a change of state for a
        // known account, not its first appearance.
        friends->OnChanged({{"friends", {{{"id", other}, {"name", "Fr" + std::to_string(n)}, {"state", "REQUESTED"}}}}},
                           false);
        // Shown still holds the notices of earlier cases, so only the entries past this mark
        // belong to the current one.
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        const std::int32_t since = Zorvik::ServerTime::NowLocalUnixTime() - c.age_s;
        friends->OnChanged({{"friends", {{{"id", other}, {"name", "Fr" + std::to_string(n)}, {"state", "FRIEND"}, {"since", since}}}}},
                           false);
        // Unchanged, the same entry tells nothing again.
        friends->OnChanged({{"friends", {{{"id", other}, {"name", "Fr" + std::to_string(n)}, {"state", "FRIEND"}, {"since", since}}}}},
                           false);
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        std::vector<std::string> added(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end());
        // The comparison covers both FRIEND documents: a notice repeated for the unchanged one
        // would give two entries where one is expected.
        EXPECT_EQ(added, c.told ? std::vector<std::string>{"Fr" + std::to_string(n) + " Is friend"} : std::vector<std::string>{})
            << c.age_s;
    }
}

// A 401 ends the subscription for good, unlike the 503 above, after which the list recovers. The
// entries received before the refusal stay usable.
TEST_F(FriendsSyncTest, RefusedAccessEndsTheSubscriptionAndKeepsTheList) {
    Start();
    people().SetRelation(id, "AAAA0001", "FRIEND", 100);
    ASSERT_TRUE(ListedAs({{"AAAA0001", FriendState::FRIEND}}));
    backend.Script("GET", FriendsPath(), {.status = 401, .body = R"({"message":"UNAUTHORIZED"})"}, -1);
    // From here the backend has no such friend while the app still lists one, so a later
    // successful fetch would show as IsFriend turning false.
    people().SetRelation(id, "AAAA0001", std::nullopt, 0);
    ASSERT_TRUE(PumpUntil(h, [&] { return !Zorvik::DocumentSync::instance()->IsSubscribed(FriendsPath()); }, 60 * 90));
    h.ExpectLogged("Unauthorised access attempt for " + FriendsPath() + " - unsubscribing and voiding handlers.",
                   Engine::LogType::Warning);
    // A request would now succeed, so a count that stands still means that none is made, not that
    // one is refused.
    backend.ClearScripts();
    const std::size_t asked = backend.Count("GET", FriendsPath());
    PumpSeconds(h, 130);
    EXPECT_EQ(backend.Count("GET", FriendsPath()), asked);
    EXPECT_TRUE(Friends::IsFriend("AAAA0001"));
}

TEST_F(FriendsSyncTest, FeaturedPeopleFollowTheFeaturedDocument) {
    // With the first answers failing, the check below sees the state before any featured list has
    // arrived.
    Start([&] { backend.Script("GET", "/featured", {.status = 503}, -1); });
    EXPECT_FALSE(Zorvik::FeaturedPeople::IsFeaturedPerson("STAR0001"));
    // The list is set before the script is lifted, so the first answer that succeeds already
    // contains STAR0001.
    people().SetFeatured({{{"id", "STAR0001"}, {"name", "Star"}}});
    backend.ClearScripts();
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::FeaturedPeople::IsFeaturedPerson("STAR0001"); }, 60 * 60));
    EXPECT_EQ(featured->featuredPeople().front().name, "Star");
    EXPECT_TRUE(Zorvik::NetClient::IsFeaturedPerson("STAR0001"));  // the sessions ask the same list

    // The new list replaces the old one instead of adding to it, and an entry without a name still
    // counts.
    people().SetFeatured({{{"id", "STAR0002"}}});
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::FeaturedPeople::IsFeaturedPerson("STAR0002"); }, 60 * 60 * 6));
    EXPECT_FALSE(Zorvik::FeaturedPeople::IsFeaturedPerson("STAR0001"));
    EXPECT_FALSE(Zorvik::FeaturedPeople::IsFeaturedPerson(""));
}

TEST_F(FriendsSyncTest, RequestsAreLoggedAndCountAsOutstandingUntilAnsweredOrIgnored) {
    Start();
    people().SetName("AAAA0001", "Ann");
    people().SetRelation("AAAA0001", id, "REQUESTED", 100);
    people().SetRelation("BBBB0002", id, "REQUESTED", 100);
    // BBBB0002 is the later of the two requests, so waiting for it means both are in.
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::FriendRequests::IsRequested("BBBB0002"); }, 60 * 90));
    // No name was set for BBBB0002, so its entry has no name member at all.
    h.ExpectLogged(R"(FriendRequests: {"requested":[{"id":"AAAA0001","name":"Ann","since":100},{"id":"BBBB0002","since":100}]})");
    EXPECT_TRUE(Zorvik::FriendRequests::HaveOutstandingRequests());
    EXPECT_EQ(requests->GetRequested().size(), 2u);
    // This answers one of two requests, so the other still keeps the outstanding state true.
    Zorvik::FriendRequests::RequestAccepted("AAAA0001");
    EXPECT_TRUE(Zorvik::FriendRequests::HaveOutstandingRequests());
    // An ignored requester no longer counts.
    people().SetRelation(id, "BBBB0002", "IGNORED", 100);
    // The ignored state arrives through the friends list and not through the requests, so the wait
    // is on Friends. The request itself is still at the backend, and only the state of its sender
    // stops it from counting.
    ASSERT_TRUE(PumpUntil(h, [] { return Friends::IsIgnored("BBBB0002"); }, 60 * 90));
    EXPECT_FALSE(Zorvik::FriendRequests::HaveOutstandingRequests());
}

// Words are never cut: the break comes after the word that reaches the limit, however long it is.
// Each word is written with a space after it, the last one included, which is why every expected
// text ends in a space.
TEST(FriendRequestsText, APreviewIsWrappedAfterTheWordThatPassesThirtyNineCharacters) {
    struct Case {
        std::string in, out;
    };
    const std::string forty(40, 'x');
    // In the third case "the quick brown fox jumps over the lazy" is 39 characters and its space
    // makes 40, so the line breaks there. The remaining "dog again and again " is 20 and stays on
    // one line.
    for (const Case& c : {Case{"a b", "a b "},
                          Case{forty + " next", forty + " \nnext "},
                          Case{"the quick brown fox jumps over the lazy dog again and again",
                               "the quick brown fox jumps over the lazy \ndog again and again "}})
        EXPECT_EQ(Zorvik::FriendRequests::SplitString(c.in), c.out) << c.in;
}

}  // namespace
