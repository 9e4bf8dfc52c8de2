/*
 * Drives the SHA-256 and SQLite entry points with ordinary input and with null or negative
 * arguments. The hash test reuses one context, with a reset between digests. The SQLite tests
 * first pass null statements, then run a real one through prepare, bind, step, read, finalize and
 * close.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/native/ZorvikNative.h"

namespace {

TEST(NativeSha256, HashesRangesAndRejectsBadOnes) {
    void* ctx = Zorvik_SHA256_Open();
    ASSERT_NE(ctx, nullptr);
    const std::string text = "xxabcyy";
    const auto* base = reinterpret_cast<const uint8_t*>(text.data());
    // Offset 2 and length 3 pick "abc" out of "xxabcyy", so the digest is that of "abc" alone.
    ASSERT_TRUE(Zorvik_SHA256_Update(ctx, base, 2, 3));
    EXPECT_STREQ(Zorvik_SHA256_Finish(ctx), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Reset starts afresh; a zero-length update of nothing is the empty digest.
    Zorvik_SHA256_Reset(ctx);
    ASSERT_TRUE(Zorvik_SHA256_Update(ctx, nullptr, 0, 0));
    EXPECT_STREQ(Zorvik_SHA256_Finish(ctx), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Zorvik_SHA256_Reset(ctx);
    EXPECT_FALSE(Zorvik_SHA256_Update(ctx, base, -1, 3));
    EXPECT_FALSE(Zorvik_SHA256_Update(ctx, base, 0, -3));
    // Null data is refused here because the length is 3; the same null with length 0 was accepted
    // above.
    EXPECT_FALSE(Zorvik_SHA256_Update(ctx, nullptr, 0, 3));
    EXPECT_FALSE(Zorvik_SHA256_Update(nullptr, base, 0, 3));
    Zorvik_SHA256_Close(ctx);
    // Closing null has no result to check: the test passes by getting past it.
    Zorvik_SHA256_Close(nullptr);
}

TEST(NativeSqlite, ReleasedStatementsAreRefusedNotCrashed) {
    // A statement the binding has released reaches the library as null.
    EXPECT_EQ(zorvik_sqlite3_step(nullptr), SQLITE_MISUSE);
    EXPECT_EQ(zorvik_sqlite3_bind_text(nullptr, 1, "x", 1, 0), SQLITE_MISUSE);
    EXPECT_EQ(zorvik_sqlite3_bind_int(nullptr, 1, 1), SQLITE_MISUSE);
    // Cleanup calls on null report success, while the step and bind calls above report misuse.
    EXPECT_EQ(zorvik_sqlite3_clear_bindings(nullptr), SQLITE_OK);
    EXPECT_EQ(zorvik_sqlite3_reset(nullptr), SQLITE_OK);
    EXPECT_EQ(zorvik_sqlite3_column_type(nullptr, 0), SQLITE_NULL);
    EXPECT_EQ(zorvik_sqlite3_column_text(nullptr, 0), nullptr);
    EXPECT_EQ(zorvik_sqlite3_finalize(nullptr), SQLITE_OK);
}

TEST(NativeSqlite, BoundTextIsCopiedDuringTheCall) {
    ASSERT_EQ(zorvik_sqlite3_initialize(), SQLITE_OK);
    sqlite3* db = nullptr;
    ASSERT_EQ(zorvik_sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(zorvik_sqlite3_prepare_v2(db, "SELECT ?", -1, &stmt, nullptr), SQLITE_OK);
    {
        // The accented letter takes two bytes in UTF-8, so the bound length is 6 bytes for 5
        // characters.
        std::string value = "h\xC3\xA9llo";
        ASSERT_EQ(zorvik_sqlite3_bind_text(stmt, 1, value.data(), static_cast<int32_t>(value.size()), 0), SQLITE_OK);
        // A binding that had merely kept the pointer would now yield '#' characters in the step
        // below.
        value.assign(value.size(), '#');  // the caller's buffer changes at once
    }
    ASSERT_EQ(zorvik_sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(zorvik_sqlite3_column_text(stmt, 0), "h\xC3\xA9llo");
    // SQLite's plain close refuses a connection that still has a live statement, so the statement
    // goes first.
    EXPECT_EQ(zorvik_sqlite3_finalize(stmt), SQLITE_OK);
    EXPECT_EQ(zorvik_sqlite3_close(db), SQLITE_OK);
}

}  // namespace
