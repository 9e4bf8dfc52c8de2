/*
 * Checks a queue of profile updates whose rows live in DBPrefs under numbered keys, from rowsStart
 * up to but not including rowsEnd. Each test opens a queue through OpenQueue, drives it with
 * append, set and remove calls, then compares the stored text and the bounds. The first test
 * covers the row operations, the second the grouping of rows into one transaction row, and the
 * third what is left after a restart or a change of owner. The blocks of that third test share one
 * set of data files, so each depends on the state the block before it left.
 */
#include "backend/ProfilePending.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "support/HttpPump.h"
#include "people/FriendState.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::DBPrefs;
using Zorvik::FriendState;
using Zorvik::ProfilePending;
using ZorvikTest::PumpUntil;

// The queue alone on open databases.
ProfilePending* OpenQueue(Engine::Runtime& rt) {
    // The queue and its database sit on one object, so destroying that object takes both away.
    // Pumping lets the database open before a test touches a row; a failure to open is recorded,
    // yet the pointer is still returned.
    auto* object = Engine::GameObject::Create("Queue");
    object->AddComponent<Zorvik::Database>();
    auto* pending = object->AddComponent<ProfilePending>();
    EXPECT_TRUE(PumpUntil(rt, [] { return Zorvik::Database::OpenNow(); }));
    return pending;
}

// The stored rows from start to end, as text ("" for a missing one).
std::vector<std::string> StoredRows(ProfilePending& q) {
    // Rows are read by their absolute number: with rowsStart 1 and rowsEnd 3 this reads
    // pending.rows.1 and pending.rows.2. A cancelled row reads as "{}", which keeps it distinct
    // from a missing one.
    std::vector<std::string> out;
    for (int i = q.rowsStart; i < q.rowsEnd; ++i) out.push_back(DBPrefs::GetString("pending.rows." + std::to_string(i)).value_or(""));
    return out;
}

TEST(ProfilePendingTest, RowsAppendReplaceAndCancelInPlace) {
    ZorvikTest::RuntimeHarness h;
    ProfilePending& q = *OpenQueue(h.runtime());
    q.Set("sn", {{"name", "Ann"}});
    q.Append("cm", {{"id", "onboarding"}});
    q.AppendSetFriendState("FRIEND01", FriendState::REQUESTED);
    q.AppendSendMessage("FRIEND01", "hi");
    q.AppendSetFriendState("OTHER002", FriendState::BLOCKED);
    q.Append("cm", {{"id", "tutorial"}});
    q.Set("sn", {{"name", "Bea"}});  // replaces the first "sn" where it stands
    // Row 2 becomes an empty object instead of being taken out, so the rows after it keep their
    // numbers. The message to the same friend and the state change for OTHER002 must survive.
    q.RemoveSetFriendState("FRIEND01");
    q.AppendSetHome("home-file-1");
    // Keys are expected in alphabetical order because nlohmann::json sorts object keys by default;
    // the order in which a row was built does not matter.
    EXPECT_EQ(StoredRows(q), (std::vector<std::string>{
                                 R"({"name":"Bea","type":"sn"})",
                                 R"({"id":"onboarding","type":"cm"})",
                                 "{}",
                                 R"({"id":"FRIEND01","message":"hi","type":"sm"})",
                                 R"({"id":"OTHER002","state":"BLOCKED","type":"fs"})",
                                 R"({"id":"tutorial","type":"cm"})",
                                 R"({"fileID":"home-file-1","type":"sh"})",
                             }));
    // Six rows went in before the second "sn", which reused row 0, and the "sh" row made the
    // seventh.
    EXPECT_EQ(DBPrefs::GetInt(ProfilePending::KEY_END), 7);
    // Every appended row is logged as it goes in; a replacement is not an append.
    std::vector<std::string> appended;
    // Searching backwards from position 0 can match only at the start of the message, so this is a
    // prefix test.
    for (const auto& m : h.Messages(Engine::LogType::Log))
        if (m.rfind("Pending State += ", 0) == 0) appended.push_back(m);
    EXPECT_EQ(appended, (std::vector<std::string>{
                            R"(Pending State += {"name":"Ann","type":"sn"})",
                            R"(Pending State += {"id":"onboarding","type":"cm"})",
                            R"(Pending State += {"id":"FRIEND01","state":"REQUESTED","type":"fs"})",
                            R"(Pending State += {"id":"FRIEND01","message":"hi","type":"sm"})",
                            R"(Pending State += {"id":"OTHER002","state":"BLOCKED","type":"fs"})",
                            R"(Pending State += {"id":"tutorial","type":"cm"})",
                            R"(Pending State += {"fileID":"home-file-1","type":"sh"})",
                        }));

    // Dropping the head moves the start on and deletes its row.
    EXPECT_EQ(q.GetHead(), json::parse(R"({"name":"Bea","type":"sn"})"));
    q.RemoveHead();
    EXPECT_EQ(q.rowsStart, 1);
    EXPECT_EQ(DBPrefs::GetInt(ProfilePending::KEY_START), 1);
    EXPECT_FALSE(DBPrefs::HasKey("pending.rows.0"));
    while (!q.empty()) q.RemoveHead();
    q.RemoveHead();  // on an empty queue: nothing
    // Draining leaves both bounds at 7 instead of going back to 0, and the extra RemoveHead did
    // not push the start past the end.
    EXPECT_EQ(q.rowsStart, 7);
    EXPECT_EQ(q.rowsEnd, 7);
    EXPECT_FALSE(q.GetHead());
}

TEST(ProfilePendingTest, TransactionsCollectRowsIntoOneAndRefuseMisuse) {
    ZorvikTest::RuntimeHarness h;
    ProfilePending& q = *OpenQueue(h.runtime());
    // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                q.EndTransaction();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Ended no transaction!?");
                throw;
            }
        },
        std::logic_error);
    q.Set("sn", {{"name", "Ann"}});
    q.StartTransaction("move");
    // The refused second start leaves the first transaction open: the row written at the end is
    // named "move", not "again".
    EXPECT_THROW(q.StartTransaction("again"), std::logic_error);
    q.Append("cm", {{"id", "a"}});
    q.Set("sn", {{"name", "Bea"}});  // a stored row of the type is still replaced
    q.Set("sh", {{"fileID", "h"}});  // none stored: goes into the transaction
    h.ExpectNotLogged(R"(Pending State += {"id":"a","type":"cm"})");  // inside the transaction
    q.EndTransaction();
    h.ExpectLogged(
        R"(Pending State += {"name":"move","type":"tx","updates":[{"id":"a","type":"cm"},{"fileID":"h","type":"sh"}]})");
    // The transaction takes a single row however many updates it holds, and these keep the order
    // of the calls. The "sn" set in the middle is not among them, as it went straight into row 0.
    EXPECT_EQ(StoredRows(q), (std::vector<std::string>{
                                 R"({"name":"Bea","type":"sn"})",
                                 R"({"name":"move","type":"tx","updates":[{"id":"a","type":"cm"},{"fileID":"h","type":"sh"}]})",
                             }));
}

TEST(ProfilePendingTest, TheQueueOutlivesARestartAndIsDroppedOnlyForAnotherAccount) {
    ZorvikTest::RuntimeHarness h;
    {
        ProfilePending& q = *OpenQueue(h.runtime());
        q.SetOwner("AAAA1111");
        q.Append("cm", {{"id", "a"}});
        q.Append("cm", {{"id", "b"}});
        // Two appends and one removal leave start 1 and end 2, so the next run has to restore a
        // start other than 0.
        q.RemoveHead();
        Engine::Object::DestroyImmediate(q.gameObject());
    }
    // Each later start runs on the files the one before left.
    const auto files = h.dataPath();
    {
        ZorvikTest::NextRun next(files, "same");
        ProfilePending& q = *OpenQueue(next.runtime());
        EXPECT_EQ(q.rowsStart, 1) << "bounds read back before any owner is told";
        q.SetOwner("AAAA1111");
        EXPECT_EQ(StoredRows(q), (std::vector<std::string>{R"({"id":"b","type":"cm"})"}));
        q.Append("cm", {{"id", "c"}});
        // The new row takes number 2, which leaves rows 1 and 2 waiting for the next block.
        EXPECT_EQ(q.rowsEnd, 3);
        Engine::Object::DestroyImmediate(q.gameObject());
    }
    {
        ZorvikTest::NextRun next(files, "other");
        ProfilePending& q = *OpenQueue(next.runtime());
        q.SetOwner("BBBB2222");
        EXPECT_TRUE(q.empty());
        EXPECT_EQ(q.Owner(), "BBBB2222");
        // The count is the end minus the start left by the block before, 3 - 1 = 2.
        EXPECT_EQ(ZorvikTest::CountOf(next.runtime(), "Dropping 2 pending profile updates of another account"), 1);
        Engine::Object::DestroyImmediate(q.gameObject());
    }
    {
        // Rows without an owner (an older version's) are not sent for anyone.
        ZorvikTest::NextRun next(files, "legacy");
        ProfilePending& q = *OpenQueue(next.runtime());
        // The block before stored BBBB2222 as owner. Without this deletion the SetOwner below
        // would name the same account, and the row would be kept.
        DBPrefs::DeleteKey(ProfilePending::KEY_ACCOUNT);
        q.Append("cm", {{"id", "old"}});
        q.SetOwner("BBBB2222");
        EXPECT_TRUE(q.empty());
        // Broken bounds read as an empty queue.
        DBPrefs::SetInt(ProfilePending::KEY_START, 5);
        DBPrefs::SetInt(ProfilePending::KEY_END, 2);
        q.SetOwner("BBBB2222");
        EXPECT_TRUE(q.empty());
        // SetOwner rewrites the stored end from 2 to 0. The default of -1 keeps a missing key from
        // passing as 0.
        EXPECT_EQ(DBPrefs::GetInt(ProfilePending::KEY_END, -1), 0);
    }
}

}  // namespace
