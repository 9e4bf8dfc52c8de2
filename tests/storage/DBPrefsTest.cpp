/*
 * Drives the static DBPrefs key-value store against a real SQLite file and checks both what its
 * getters return and which rows end up in the Prefs table. The fixture opens a database from a
 * template and binds it with SetDB, so calls in a test body reach that database without being
 * handed it. Since the binding is shared static state, it has to be undone before the database
 * closes. Values are stored as text, so many cases pair a typed setter with GetString to fix the
 * exact stored form.
 */
#include "storage/DBPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "StorageTestUtil.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DBPrefs;

class DBPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = StorageTest::OpenFromTemplate("Tarnwell.QVL.db", h.dataPath() / "prefs.db");
        DBPrefs::SetDB(db);
    }
    void TearDown() override {
        // Unbind before closing: the binding is static and outlives the fixture, and
        // DBPrefsUnbound expects to find nothing bound.
        DBPrefs::SetDB(nullptr);
        db->Close();
    }
    // Declared before db, so it is built first and destroyed last; SetUp already needs its data
    // path.
    ZorvikTest::RuntimeHarness h;
    std::shared_ptr<Zorvik::SQLiteDB> db;
};

TEST(DBPrefsUnbound, ReadsDefaultsAndDropsWrites) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(DBPrefs::ready());
    EXPECT_EQ(DBPrefs::GetInt("x", 5), 5);
    // Dropped without an error: the read below gives the default "d", not "1".
    DBPrefs::SetString("x", "1");
    EXPECT_EQ(DBPrefs::GetString("x", "d"), "d");
    EXPECT_FALSE(DBPrefs::HasKey("x"));
    EXPECT_TRUE(DBPrefs::GetKeys("%").empty());
    DBPrefs::DeleteAll();
}

TEST_F(DBPrefsTest, StringsNullsAndOverwrites) {
    EXPECT_TRUE(DBPrefs::ready());
    DBPrefs::SetString("a", "1");
    DBPrefs::SetString("a", "2");
    EXPECT_EQ(DBPrefs::GetString("a"), "2");
    EXPECT_EQ(StorageTest::Count(*db, "SELECT COUNT(*) FROM Prefs WHERE `Key` = 'a'"), 1);

    // A null is stored as a row of its own, which is not the same as a missing key: GetString then
    // returns nullopt and ignores the default "d", while "missing" returns "d". GetInt has no null
    // to give, so it falls back to 4.
    DBPrefs::SetString("n", nullptr);
    EXPECT_TRUE(DBPrefs::HasKey("n"));
    EXPECT_EQ(DBPrefs::GetString("n", "d"), std::nullopt);
    EXPECT_EQ(DBPrefs::GetString("missing", "d"), "d");
    EXPECT_EQ(DBPrefs::GetInt("n", 4), 4);

    // Keys compare exactly.
    DBPrefs::SetString("Case", "upper");
    EXPECT_FALSE(DBPrefs::HasKey("case"));
    DBPrefs::SetString("", "empty key");
    EXPECT_EQ(DBPrefs::GetString(""), "empty key");

    DBPrefs::DeleteKey("a");
    EXPECT_FALSE(DBPrefs::HasKey("a"));
    DBPrefs::DeleteAll();
    EXPECT_FALSE(DBPrefs::HasKey("n"));
    EXPECT_EQ(StorageTest::Count(*db, "SELECT COUNT(*) FROM Prefs"), 0);
}

TEST_F(DBPrefsTest, TypedValuesAndTheirTextForms) {
    DBPrefs::SetBool("b", true);
    EXPECT_EQ(DBPrefs::GetString("b"), "True");
    EXPECT_TRUE(DBPrefs::GetBool("b", false));
    DBPrefs::SetString("b", " fAlSe ");
    EXPECT_FALSE(DBPrefs::GetBool("b", true));
    // Text that is neither true nor false yields the caller's default, so both defaults are tried.
    DBPrefs::SetString("b", "yes");
    EXPECT_TRUE(DBPrefs::GetBool("b", true));
    EXPECT_FALSE(DBPrefs::GetBool("b", false));

    DBPrefs::SetInt("i", -42);
    EXPECT_EQ(DBPrefs::GetString("i"), "-42");
    EXPECT_EQ(DBPrefs::GetInt("i", 0), -42);

    DBPrefs::SetFloat("f", 0.75f);
    EXPECT_EQ(DBPrefs::GetString("f"), "0.75");
    EXPECT_FLOAT_EQ(DBPrefs::GetFloat("f", 0), 0.75f);

    // Outer spaces and a single sign are accepted, but the whole text must be a number. 2147483647
    // is the largest 32-bit value; one more gives nullopt instead of wrapping round.
    const std::pair<const char*, std::optional<std::int32_t>> ints[] = {
        {"7", 7}, {" 7 ", 7}, {"+5", 5}, {"-0", 0}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
        {"1.5", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"--1", std::nullopt}};
    for (const auto& [text, want] : ints) EXPECT_EQ(DBPrefs::ParseInt(text), want) << text;
}

TEST_F(DBPrefsTest, FloatsReadBackAfterALanguageChange) {
    // Written in one fixed form, whatever the device's language.
    const std::pair<float, const char*> written[] = {
        {0.75f, "0.75"}, {-1.5f, "-1.5"}, {100.0f, "100"}, {1e-5f, "1E-05"}, {1e10f, "1E+10"}, {0.1f, "0.1"}};
    for (const auto& [value, text] : written) {
        EXPECT_EQ(DBPrefs::FloatToText(value), text);
        // The round trip must give back the identical float, even for 0.1f. The default -99 is not
        // among the values, so a failed read cannot pass.
        DBPrefs::SetFloat("f", value);
        EXPECT_EQ(DBPrefs::GetFloat("f", -99), value) << text;
    }
    // Text that older versions wrote in a comma-decimal language reads too.
    const std::pair<const char*, std::optional<float>> read[] = {
        {"0,75", 0.75f}, {"-1,5", -1.5f}, {"1,5E-05", 1.5e-5f}, {" 2.25 ", 2.25f}, {"3", 3.0f},
        {"1,2,3", std::nullopt}, {"1.2,3", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
    // One comma counts as the decimal point, so "0,75" reads as 0.75; a second separator of either
    // kind makes the text invalid.
    for (const auto& [text, want] : read) EXPECT_EQ(DBPrefs::ParseFloat(text), want) << text;
    // NaN never equals itself, hence isnan in place of a comparison.
    EXPECT_TRUE(std::isnan(*DBPrefs::ParseFloat(DBPrefs::FloatToText(NAN))));
    EXPECT_EQ(DBPrefs::ParseFloat(DBPrefs::FloatToText(-INFINITY)), -INFINITY);

    DBPrefs::SetString("f", "0,5");
    EXPECT_EQ(DBPrefs::GetFloat("f", 0), 0.5f);
}

TEST_F(DBPrefsTest, JsonArraysAndObjects) {
    int made = 0;
    auto maker = [&] {
        ++made;
        return nlohmann::json::array({"default"});
    };
    // A missing key gives an empty array and never calls the maker; the maker is for keys whose
    // stored value is unusable.
    EXPECT_EQ(DBPrefs::GetArray("missing", maker), nlohmann::json::array());
    EXPECT_EQ(made, 0);
    DBPrefs::SetString("arr", "[1,2]");
    EXPECT_EQ(DBPrefs::GetArray("arr", maker), nlohmann::json::array({1, 2}));
    for (const char* notArray : {"{}", "not json", "[1,", "\"text\""}) {
        DBPrefs::SetString("arr", notArray);
        EXPECT_EQ(DBPrefs::GetArray("arr", maker), nlohmann::json::array({"default"})) << notArray;
    }
    DBPrefs::SetString("arr", nullptr);
    EXPECT_EQ(DBPrefs::GetArray("arr", maker), nlohmann::json::array({"default"}));
    // Four texts that are not arrays plus one null make five calls; the missing key and "[1,2]"
    // added none.
    EXPECT_EQ(made, 5);

    DBPrefs::SetString("obj", R"({"b":1,"a":2})");
    EXPECT_EQ(DBPrefs::GetObject("obj", nullptr)["a"], 2);
    EXPECT_EQ(DBPrefs::GetObject("nothing", nullptr), nlohmann::json::object());
}

TEST_F(DBPrefsTest, KeysByPattern) {
    for (const char* k : {"doc:/a", "doc:/b", "DOC:/c", "docx", "shared:credentials", "shared.x", "other"})
        DBPrefs::SetString(k, "v");
    auto docs = DBPrefs::GetKeys("doc:%");
    // Sorted so the check does not depend on the order GetKeys returns; capitals come first in
    // byte order.
    std::sort(docs.begin(), docs.end());
    EXPECT_EQ(docs, (std::vector<std::string>{"DOC:/c", "doc:/a", "doc:/b"}));  // ASCII letters in any case
    EXPECT_EQ(DBPrefs::GetKeys("shared%").size(), 2u);
    // The underscore stands for exactly one character, so "docx" matches and "doc:/a" is too long.
    EXPECT_EQ(DBPrefs::GetKeys("doc_"), (std::vector<std::string>{"docx"}));
    EXPECT_TRUE(DBPrefs::GetKeys("nomatch%").empty());
    EXPECT_EQ(DBPrefs::EscapeString("it's"), "'it''s'");
}

TEST_F(DBPrefsTest, SelfTestLeavesNothingAndFailsCleanly) {
    EXPECT_TRUE(DBPrefs::Test(db));
    EXPECT_EQ(StorageTest::Count(*db, "SELECT COUNT(*) FROM Prefs"), 0);

    // A database without the table fails the test with its log line and
    // leaves nothing bound: reads give defaults until the next binding.
    auto empty = std::make_shared<Zorvik::SQLiteDB>();
    empty->Open((h.dataPath() / "empty.db").string());
    EXPECT_FALSE(DBPrefs::Test(empty));
    const auto errors = h.Messages(Engine::LogType::Error);
    // An ASSERT, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Testing DBPrefs failed: Error preparing query", 0), 0u) << errors[0];
    EXPECT_FALSE(DBPrefs::ready());
    EXPECT_EQ(DBPrefs::GetString("a", "d"), "d");
    DBPrefs::SetDB(db);
    DBPrefs::SetString("a", "back");
    EXPECT_EQ(DBPrefs::GetString("a"), "back");
    empty->Close();
}

TEST_F(DBPrefsTest, ConcurrentWritersCorruptNothing) {
    constexpr int kThreads = 8, kKeys = 150;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    // Each thread takes its own copy of t, while mismatches is shared by reference and stays alive
    // until the joins below.
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(h.runtime().StartThread("writer", [t, &mismatches] {
            for (int k = 0; k < kKeys; ++k) {
                // 150 writes go round 37 keys, so each key is overwritten several times while the
                // other threads are writing.
                const std::string key = "t" + std::to_string(t) + "." + std::to_string(k % 37);
                DBPrefs::SetInt(key, k);
                if (DBPrefs::GetInt(key, -1) != k) ++mismatches;  // no other thread writes this key
                DBPrefs::SetString("shared", std::to_string(t));
            }
        }));
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
    // The last 37 values, 113 to 149, meet each remainder once and so are the final ones: 113 % 37
    // is 2, so "t0.2" must hold 113, not the earlier 2, 39 or 76.
    for (int t = 0; t < kThreads; ++t)
        for (int k = kKeys - 37; k < kKeys; ++k)
            EXPECT_EQ(DBPrefs::GetInt("t" + std::to_string(t) + "." + std::to_string(k % 37), -1), k);
    // 1200 writes to one key from eight threads must still leave a single row.
    EXPECT_EQ(StorageTest::Count(*db, "SELECT COUNT(*) FROM Prefs WHERE `Key` = 'shared'"), 1);
    EXPECT_EQ(StorageTest::QuickCheck(*db), "ok");
}

}  // namespace
