/*
 * Checks file metadata records and file ids, both of which can come from outside and end up in
 * paths and URLs. Records are built in code, turned into JSON, altered one member at a time and
 * read back, so each refusal can be tied to a single change. Parsing accepts malformed JSON
 * without throwing, and Valid() gives the verdict afterwards. The id tests cover length, alphabet,
 * generation and URL encoding.
 */
#include "filecache/FileData.h"

#include <gtest/gtest.h>

#include <set>

#include "filecache/FileCache.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::FileCache;
using Zorvik::FileData;

// Two well-formed chunk ids that differ, so that a swapped order can be noticed.
const std::string kA = "sha256:" + std::string(64, 'a');
const std::string kB = "sha256:" + std::string(63, '0') + "f";

// Length and chunk list are taken as given and not matched to each other, which lets a test build
// records that contradict themselves.
FileData Record(std::int64_t length, std::vector<std::string> chunks) {
    FileData d;
    d.filename = "photo.png";
    d.mediaType = "image/png";
    d.checksum = kA;
    d.length = length;
    d.chunks = std::move(chunks);
    return d;
}

TEST(FileDataTest, JsonRoundTripKeepsAnUnsetOwner) {
    // 131073 is one byte more than a full chunk of 131072, so two chunks are needed.
    const FileData d = Record(131073, {kA, kB});
    const nlohmann::json j = d.ToJSON();
    EXPECT_TRUE(j.at("accountID").is_null());
    EXPECT_EQ(j.at("chunks").size(), 2u);
    // Going through text, and not just the JSON object, shows that the record survives being
    // stored or sent.
    const FileData back(nlohmann::json::parse(j.dump()));
    EXPECT_TRUE(back.Equals(d));
    EXPECT_FALSE(back.accountID.has_value());
    EXPECT_TRUE(back.Valid());
    EXPECT_EQ(d.ToString(), "photo.png (image/png, 128 KB)");
}

TEST(FileDataTest, ValidityRefusesMalformedAndHostileMetadata) {
    struct Case {
        const char* what;
        nlohmann::json json;
        bool valid;
    };
    // Each call builds a fresh sound record, so a change made for one case cannot leak into the
    // next.
    auto base = [] { return Record(131073, {kA, kB}).ToJSON(); };
    auto with = [&](const char* key, nlohmann::json v) {
        auto j = base();
        j[key] = std::move(v);
        return j;
    };
    auto without = [&](const char* key) {
        auto j = base();
        j.erase(key);
        return j;
    };
    // The base record has 131073 bytes and two chunks. A length of 262145 = 2 * 131072 + 1 would
    // need three chunks, and 131072 needs just one, so both lengths contradict the list. Chunk ids
    // must be a lower-case digest of 64 digits; temporary ids are refused here although the chunk
    // store accepts them as names.
    const std::vector<Case> cases = {
        {"sound", base(), true},
        {"empty file", Record(0, {}).ToJSON(), true},
        {"exactly one chunk", Record(131072, {kA}).ToJSON(), true},
        {"no chunks", without("chunks"), false},
        {"null chunk", with("chunks", nlohmann::json::array({kA, nullptr})), false},
        {"no filename", without("filename"), false},
        {"null media type", with("mediaType", nullptr), false},
        {"no checksum", without("checksum"), false},
        {"path-like chunk id", with("chunks", {kA, "sha256:../../../../etc/passwd0"}), false},
        {"upper-case chunk id", with("chunks", {kA, "sha256:" + std::string(64, 'A')}), false},
        {"short chunk id", with("chunks", {kA, "sha256:ab3f"}), false},
        {"temp id from outside", with("chunks", {kA, "temp_" + std::string(32, '0')}), false},
        {"length 2^40", with("length", std::int64_t{1} << 40), false},
        {"too few chunks", with("length", 262145), false},
        {"too many chunks", with("length", 131072), false},
        {"negative length", with("length", -1), false},
        {"huge float length", with("length", 1e300), false},
        {"bad checksum", with("checksum", "sha256:../x"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileData(c.json).Valid(), c.valid) << c.what;
}

// The count is the length divided by 131072 and rounded up, so an empty file has no chunks and one
// byte over a boundary adds a chunk.
TEST(FileDataTest, ChunkCountFollowsTheLength) {
    EXPECT_EQ(FileData::ChunkCountFor(0), 0);
    EXPECT_EQ(FileData::ChunkCountFor(1), 1);
    EXPECT_EQ(FileData::ChunkCountFor(131072), 1);
    EXPECT_EQ(FileData::ChunkCountFor(131073), 2);
}

TEST(FileDataTest, EqualityComparesEveryFieldAndTheListInOrder) {
    const FileData a = Record(131073, {kA, kB});
    FileData b = a;
    EXPECT_TRUE(a.Equals(b));
    // The same two ids in another order describe different content, so the records must not be
    // equal.
    b.chunks = std::vector<std::string>{kB, kA};
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.accountID = "ABCDEFGH";
    EXPECT_FALSE(a.Equals(b));
}

TEST(FileIdTest, IdsAreCheckedForLengthAndAlphabet) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        std::optional<std::string> id;
        bool ok;
    };
    // Accepted lengths run from 11 to 128, and the rows sit on both sides of each limit. Letters,
    // digits, '-' and '_' pass; dots, slashes, '?', '=' and '%' do not, even when the length is
    // right.
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {"ABCDEFGHIJ", false},  // 10
        {"ABCDEFGHIJK", true},  // 11
        {"test_0123456789abcdef", true},
        {"1234-abcd-XYZ", true},
        {"../../../etc/passwd", false},
        {"abcdefghijk/..", false},
        {"abcdefghijk?x=1", false},
        {"abcdefghijk%2F", false},
        {std::string(128, 'A'), true},
        {std::string(129, 'A'), false},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            EXPECT_NO_THROW(FileCache::CheckFileID(c.id)) << c.id.value_or("null");
        } else {
            try {
                FileCache::CheckFileID(c.id);
                ADD_FAILURE() << c.id.value_or("null");
            } catch (const std::exception& e) {
                // A null id, a bad length and a bad character all give the same message.
                EXPECT_STREQ(e.what(), "Bad file ID");
            }
        }
    }
    // This check looks at the length alone and answers with a bool where CheckFileID throws.
    EXPECT_FALSE(FileCache::VerifyFileIDLength("ABCDEFGHIJ"));
    EXPECT_TRUE(FileCache::VerifyFileIDLength("ABCDEFGHIJK"));
    EXPECT_FALSE(FileCache::VerifyFileIDLength(std::nullopt));
}

TEST(FileIdTest, NewIdsShareTheAccountPrefixAndDifferAfterIt) {
    ZorvikTest::RuntimeHarness h;
    const std::string a = FileCache::CreateFileID(), b = FileCache::CreateFileID();
    ASSERT_GE(a.size(), 33u);
    // The last 32 characters are the part that differs, so 33 to 42 characters in total leave a
    // prefix of 1 to 10.
    ASSERT_LE(a.size(), 42u);
    ASSERT_EQ(a.size(), b.size());
    const std::size_t prefix = a.size() - 32;
    EXPECT_EQ(a.substr(0, prefix), b.substr(0, prefix));
    EXPECT_NE(a.substr(prefix), b.substr(prefix));
    for (char c : a.substr(prefix)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << a;
    EXPECT_NO_THROW(FileCache::CheckFileID(a));
}

TEST(FileIdTest, UrlSegmentsArePercentEncoded) {
    EXPECT_EQ(FileCache::EncodeURLSegment("abc-_.~XYZ09"), "abc-_.~XYZ09");
    // The slash is encoded as %2F, so the text stays one URL segment. The dots remain because they
    // are unreserved characters.
    EXPECT_EQ(FileCache::EncodeURLSegment("../a b?c#d/%"), "..%2Fa%20b%3Fc%23d%2F%25");
}

}  // namespace
