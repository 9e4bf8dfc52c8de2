// The five friend-state actions against the backend stand-in, online and
// offline, and the queue of pending updates that carries them when offline.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SignedInPeople.h"
#include "backend/ProfilePending.h"
#include "backend/ServerStatus.h"
#include "backend/Users.h"
#include "standin/StandInProfiles.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "people/AbstractRemoteAction.h"
#include "people/BlockUser.h"
#include "people/FriendUser.h"
#include "people/IgnoreUser.h"
#include "people/UnblockUser.h"
#include "people/UnfriendUser.h"
#include "platform/engine/Transform.h"
#include "support/DialogAnswers.h"

namespace {

using nlohmann::json;
using Zorvik::FriendState;
using Zorvik::Friends;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;

class FriendStateActionsTest : public ZorvikTest::SignedInPeople {
protected:
    // Saves the port before stopping, because GoOnline has to bring the backend back where the app
    // looks for it. A failed ASSERT leaves just this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void GoOffline() {
        port = backend.port();
        backend.Stop();
        ASSERT_TRUE(PumpUntil(h, [] { return !Zorvik::ServerStatus::instance()->online; }, 60 * 30));
    }
    // Must follow GoOffline, since port is 0 until that has saved it.
    void GoOnline() {
        backend.Start(port);
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::ServerStatus::instance()->online; }, 60 * 30));
    }
    // The queued rows, oldest first (rows written over are gone).
    std::vector<json> Rows() {
        std::vector<json> rows;
        // rowsEnd is exclusive. Row numbers in the range may have no row or an empty one, and both
        // are skipped.
        for (std::int32_t r = app.pending->rowsStart; r < app.pending->rowsEnd; ++r)
            if (auto row = app.pending->GetRow(r); row && !row->empty()) rows.push_back(*row);
        return rows;
    }
    // Actions still running (their objects under the holder).
    static int Running() {
        // A missing holder gives -1, not 0, so Ended cannot succeed merely because there is
        // nowhere for actions to run.
        auto* holder = Zorvik::SystemMenu::instance()->asyncActions.get();
        return holder ? holder->transform()->childCount() : -1;
    }
    bool Ended() {
        return PumpUntil(h, [] { return Running() == 0; }, 60 * 20);
    }
    std::vector<std::string> NewNotes(std::size_t from) {
        const auto all = ZorvikTest::NotificationDriver::Shown();
        // Clamping from keeps the range valid if fewer notes are shown than were counted: from 3
        // with 2 shown gives an empty list.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    std::uint16_t port = 0;
};

TEST_F(FriendStateActionsTest, OfflineBefriendingQueuesStatesAndMessagesThatTheDrainSendsWhenBackOnline) {
    Start();
    ASSERT_NO_FATAL_FAILURE(GoOffline());
    const std::size_t notes = ZorvikTest::NotificationDriver::Shown().size();
    ASSERT_NE(Zorvik::FriendUser::Friend("AAAA0001", std::string("Hi Ann")), nullptr);
    ASSERT_NE(Zorvik::FriendUser::Friend("BBBB0002", std::string("Hi Bob")), nullptr);
    // Two quick actions on one account leave only the second state queued.
    ASSERT_NE(Zorvik::BlockUser::Block("CCCC0003"), nullptr);
    ASSERT_NE(Zorvik::UnblockUser::Unblock("CCCC0003"), nullptr);
    ASSERT_TRUE(Ended());
    // Four actions leave five rows: each befriending queues its state and then its message, and
    // the block and unblock together leave one UNKNOWN state.
    const std::vector<json> queued = {
        {{"type", "fs"}, {"id", "AAAA0001"}, {"state", "REQUESTED"}}, {{"type", "sm"}, {"id", "AAAA0001"}, {"message", "Hi Ann"}},
        {{"type", "fs"}, {"id", "BBBB0002"}, {"state", "REQUESTED"}}, {{"type", "sm"}, {"id", "BBBB0002"}, {"message", "Hi Bob"}},
        {{"type", "fs"}, {"id", "CCCC0003"}, {"state", "UNKNOWN"}}};
    EXPECT_EQ(Rows(), queued);
    // Three notes for four actions: the block adds none here.
    EXPECT_EQ(NewNotes(notes), (std::vector<std::string>{"Will friend req User AAAA0001 When Online",
                                                          "Will friend req User BBBB0002 When Online",
                                                          "Will unblock User CCCC0003"}));
    EXPECT_FALSE(Friends::IsBlocked("CCCC0003"));

    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(PumpUntil(h, [&] { return backend.Area<ZorvikTest::StandInProfiles>().Updates().size() >= 5 && app.pending->empty(); }, 60 * 60));
    std::vector<json> sent;
    // Updates are listed with the account that sent them, so other accounts' rows are left out
    // before the order is compared.
    for (const auto& [who, row] : backend.Area<ZorvikTest::StandInProfiles>().Updates())
        if (who == id) sent.push_back(row);
    EXPECT_EQ(sent, queued);
    EXPECT_EQ(people().Relation(id, "AAAA0001"), "REQUESTED");
    EXPECT_EQ(people().Relation(id, "BBBB0002"), "REQUESTED");
    ASSERT_EQ(people().Messages(ZorvikTest::StandInPeople::ThreadOf(id, "BBBB0002")).size(), 1u);
    EXPECT_EQ(people().Messages(ZorvikTest::StandInPeople::ThreadOf(id, "BBBB0002"))[0].text, "Hi Bob");
}

TEST_F(FriendStateActionsTest, BlockingOfflineCountsAtOnceForHostsAndTheNextDocumentTakesOver) {
    Start();
    ASSERT_NO_FATAL_FAILURE(GoOffline());
    ASSERT_NE(Zorvik::BlockUser::Block("BBBB0002"), nullptr);
    EXPECT_TRUE(Friends::IsBlocked("BBBB0002"));
    // IsBlocked and GetBlocked differ on purpose while offline: the first includes the pending
    // block, the second holds just what was synced.
    EXPECT_TRUE(Friends::GetBlocked().empty()) << "the synced list waits for the backend";
    // What this client tells a host that asks whom it blocks.
    auto& source = Zorvik::NetClient::Class().m_blockedAccounts;
    ASSERT_TRUE(source);
    EXPECT_EQ(source(), std::optional<std::vector<std::string>>(std::vector<std::string>{"BBBB0002"}));
    EXPECT_TRUE(Zorvik::NetClient::IsBlocked("BBBB0002"));
    ASSERT_TRUE(Ended());
    ASSERT_NE(ZorvikTest::DialogWithText("You have now blocked\nUser BBBB0002.\nBlocked email"), nullptr);
    EXPECT_EQ(Rows(), (std::vector<json>{{{"type", "fs"}, {"id", "BBBB0002"}, {"state", "BLOCKED"}}}));

    ASSERT_NO_FATAL_FAILURE(GoOnline());
    // Waits on the synced list, because IsBlocked has been true since the offline block and would
    // not show that the document arrived.
    ASSERT_TRUE(PumpUntil(h, [] { return Friends::GetBlocked().size() == 1; }, 60 * 90));
    EXPECT_EQ(people().Relation(id, "BBBB0002"), "BLOCKED");
    EXPECT_TRUE(Friends::IsBlocked("BBBB0002"));
    // Still exactly one entry: the block is not listed twice once it is both made here and synced.
    EXPECT_EQ(source(), std::optional<std::vector<std::string>>(std::vector<std::string>{"BBBB0002"}));
}

TEST_F(FriendStateActionsTest, OnlineTheBackendDecidesAndOnlyTheNextDocumentChangesTheList) {
    Start();
    people().SetName("AAAA0001", "Ann");
    backend.Area<ZorvikTest::StandInProfiles>().SetProfile("AAAA0001", {{"id", "AAAA0001"}, {"name", "Ann"}});
    // The user's name must have loaded before unfriending, or the note expected at the end could
    // not read "Unfriended Ann".
    ASSERT_TRUE(PumpUntil(h, [&] {
        const auto user = app.users->Get(std::string("AAAA0001"));
        return user && user->name == "Ann";
    }, 60 * 20));
    // The first account is the one holding the relation, so the second call makes an incoming
    // request from BBBB0002.
    people().SetRelation(id, "AAAA0001", "FRIEND", 100);
    people().SetRelation("BBBB0002", id, "REQUESTED", 100);
    ASSERT_TRUE(PumpUntil(h, [] { return Friends::IsFriend("AAAA0001") && Zorvik::FriendRequests::IsRequested("BBBB0002"); },
                          60 * 90));
    const std::size_t notes = ZorvikTest::NotificationDriver::Shown().size();

    // Unfriending: still a friend here until the backend's list says otherwise.
    auto* unfriend = Zorvik::UnfriendUser::Unfriend("AAAA0001");
    ASSERT_NE(unfriend, nullptr);
    EXPECT_TRUE(Friends::IsFriend("AAAA0001"));
    // Ignoring a request: nothing changes locally but it is answered.
    ASSERT_NE(Zorvik::IgnoreUser::Ignore("BBBB0002"), nullptr);
    EXPECT_FALSE(Zorvik::FriendRequests::HaveOutstandingRequests());
    // Unfriending leaves no relation at all at the backend, whereas ignoring leaves an IGNORED
    // one.
    ASSERT_TRUE(PumpUntil(h, [&] { return people().Relation(id, "AAAA0001") == std::nullopt; }, 60 * 20));
    EXPECT_EQ(people().Relation(id, "BBBB0002"), "IGNORED");
    ASSERT_TRUE(PumpUntil(h, [] { return !Friends::IsFriend("AAAA0001") && Friends::IsIgnored("BBBB0002"); }, 60 * 90));
    EXPECT_TRUE(Rows().empty());
    // A single note, from the unfriending; ignoring the request shows the user nothing.
    EXPECT_EQ(NewNotes(notes), std::vector<std::string>{"Unfriended Ann"});
}

TEST_F(FriendStateActionsTest, TooManyFriendshipStatesIsToldAndTheStateQueued) {
    Start();
    // The backend stays reachable and refuses this one request, so the row queued below comes from
    // the refusal and not from being offline.
    backend.Script("PUT", "/user/" + id + "/friends/AAAA0001",
                   {.status = 406, .body = R"({"message":"TOO_MANY_FRIENDSHIP_STATES"})"});
    const std::size_t notes = ZorvikTest::NotificationDriver::Shown().size();
    // With no message given, just the state is queued; a text would have its own "sm" row, as in
    // the offline test.
    ASSERT_NE(Zorvik::FriendUser::Friend("AAAA0001", std::nullopt), nullptr);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(NewNotes(notes), (std::vector<std::string>{"Too many friendship states",
                                                          "Will friend req User AAAA0001 When Online"}));
    EXPECT_EQ(Rows(), (std::vector<json>{{{"type", "fs"}, {"id", "AAAA0001"}, {"state", "REQUESTED"}}}));
}

TEST_F(FriendStateActionsTest, ActingOnOneselfIsRefusedWithoutAnAction) {
    Start();
    struct Case {
        // One signature for all five actions, so the loop can treat them alike; the befriending
        // case binds its message inside its lambda.
        std::function<Zorvik::AbstractRemoteAction*(const std::string&)> act;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {[](const std::string& a) { return Zorvik::FriendUser::Friend(a, std::string("me")); }, "Cannot add yourself as a friend"},
        {[](const std::string& a) { return Zorvik::BlockUser::Block(a); }, "Cannot block yourself"},
        {[](const std::string& a) { return Zorvik::IgnoreUser::Ignore(a); }, "Cannot ignore yourself"},
        {[](const std::string& a) { return Zorvik::UnblockUser::Unblock(a); }, "Cannot unblock yourself"},
        {[](const std::string& a) { return Zorvik::UnfriendUser::Unfriend(a); }, "Cannot unfriend yourself"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.act(id), nullptr) << c.refusal;
        // Checked straight after the call, before any pumping, so it shows that no action object
        // was started, not that one has already finished.
        EXPECT_EQ(Running(), 0) << c.refusal;
        h.ExpectLogged(c.refusal, Engine::LogType::Error);
    }
    EXPECT_FALSE(Friends::IsBlocked(id));
    // Gives a wrongly started request time to reach the backend before the count of zero is taken.
    PumpSeconds(h, 2);
    EXPECT_EQ(backend.Count("PUT", "/user/" + id + "/friends/" + id), 0u);
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
