// File records read from the backend's JSON, their typed metadata readers,
// and the stored lists of records.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "library/records/ImageType.h"
#include "platform/engine/GameObject.h"
#include "library/records/LibraryFile.h"
#include "library/records/LibraryFiles.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// One row of the table test below. The defaults describe a record whose metadata is an empty
// object, so a row spells out only what differs. The values are positional: a row that changes a
// late member must also write the ones before it, as "no media type" does to reach hasMetadata.
struct RecordCase {
    const char* name;
    const char* json;
    // Expected when the record reads; none: reading fails.
    std::optional<LibraryFileType> type;
    std::int32_t imageWidth = 0;
    std::optional<std::string> thumbnail;
    ImageType imageType = ImageType::Simple;
    // Whether GetMetadata() yields an object. It is false when the key is absent or its text does
    // not parse, yet a bare number such as 5 still gives an object.
    bool hasMetadata = true;
};

// Two kinds of bad input are kept apart. A wrong id, visibility, length or top-level shape makes
// the constructor throw, while an unknown media type or odd metadata still gives a record with
// fallback values. Media types match by exact case, so "IMAGE/PNG" is Unknown.
TEST(LibraryFile, EachRecordJsonGivesItsRecordOrAClearError) {
    using T = LibraryFileType;
    const RecordCase cases[] = {
        {"png", R"({"id":"f0000000001","mediaType":"image/png","metadata":{}})", T::Image},
        {"jpeg", R"({"id":"f0000000001","mediaType":"image/jpeg","metadata":{}})", T::Image},
        {"mp4", R"({"id":"f0000000001","mediaType":"video/mp4","metadata":{}})", T::Video},
        {"octets", R"({"id":"f0000000001","mediaType":"application/octet-stream","metadata":{}})", T::Data},
        {"bundle", R"({"id":"f0000000001","mediaType":"application/morvane-bundle","metadata":{}})", T::AssetBundle},
        {"recording", R"({"id":"f0000000001","mediaType":"zorvik/srs","metadata":{}})", T::Replay},
        {"demo video", R"({"id":"f0000000001","mediaType":"zorvik/demovideo","metadata":{}})", T::DemoVideo},
        {"ogg", R"({"id":"f0000000001","mediaType":"video/ogg","metadata":{}})", T::Unknown},
        {"upper case", R"({"id":"f0000000001","mediaType":"IMAGE/PNG","metadata":{}})", T::Unknown},
        {"no media type", R"({"id":"f0000000001"})", T::Unknown, 0, std::nullopt, ImageType::Simple, false},
        {"metadata object", R"({"id":"f0000000001","metadata":{"ImageWidth":800,"ImageType":"Panorama"}})", T::Unknown,
         800, std::nullopt, ImageType::Panorama},
        {"metadata text", R"({"id":"f0000000001","metadata":"{\"ImageWidth\":800}"})", T::Unknown, 800},
        {"metadata number", R"({"id":"f0000000001","metadata":5})", T::Unknown},
        {"metadata bad text", R"({"id":"f0000000001","metadata":"{nope"})", T::Unknown, 0, std::nullopt,
         ImageType::Simple, false},
        {"width as text", R"({"id":"f0000000001","metadata":{"ImageWidth":"800"}})", T::Unknown},
        {"only thumbnail", R"({"id":"f0000000001","metadata":{"thumbnail":"t0000000001"}})", T::Unknown, 0,
         "t0000000001"},
        {"unknown image type", R"({"id":"f0000000001","metadata":{"ImageType":"Cubist"}})", T::Unknown},
        {"no id", R"({"filename":"a.jpg"})", std::nullopt},
        {"id not text", R"({"id":5})", std::nullopt},
        {"unknown visibility", R"({"id":"f0000000001","visibility":"SECRET"})", std::nullopt},
        {"length as text", R"({"id":"f0000000001","length":"12"})", std::nullopt},
        {"not an object", R"([1])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed outside the expectation, so only the constructor's own throw can satisfy it, not
        // a typing mistake in the table's JSON.
        const auto json = nlohmann::json::parse(c.json);
        // Without an expected type there is no record to inspect, so the row ends after the throw.
        if (!c.type) {
            EXPECT_THROW(LibraryFile{json}, std::invalid_argument);
            continue;
        }
        const LibraryFile f(json);
        // The same for every row that reads: a new one must keep this id and give no visibility,
        // filename or name, since PUBLIC and the empty name checked below are what absent keys
        // give.
        EXPECT_EQ(f.id, "f0000000001");
        EXPECT_EQ(f.GetFileType(), *c.type);
        EXPECT_EQ(f.imageWidth(), c.imageWidth);
        EXPECT_EQ(f.thumbnailID(), c.thumbnail);
        EXPECT_EQ(f.GetImageType(), c.imageType);
        EXPECT_EQ(f.GetMetadata().is_object(), c.hasMetadata);
        EXPECT_EQ(f.visibility, LibraryFileVisibility::PUBLIC);
        EXPECT_EQ(f.name(), "");
    }
}

TEST(LibraryFile, AllFieldsReadAndWriteBackEqualButForTheUploadStamp) {
    // Numbers arrive as floating point here: 1.9e10 must become 19000000000, which needs more than
    // 32 bits, and 1700000000.7 loses its fraction.
    const auto json = nlohmann::json::parse(R"({"id":"f0000000001","filename":"a.jpg","accountID":"ACC00001",
        "mediaType":"image/jpeg","length":1.9e10,"checksum":"sha256:00","uploaded":1700000000.7,"visibility":"FRIENDS",
        "metadata":{"name":{"en":"Alps"},"zk_featured":false,"featured":true,"zk_published":true,"zk_duration":2.5}})");
    const LibraryFile f(json);
    EXPECT_EQ(f.description, "a.jpg");
    EXPECT_EQ(f.length, 19000000000);
    EXPECT_EQ(f.m_uploaded, 1700000000);
    EXPECT_EQ(f.visibility, LibraryFileVisibility::FRIENDS);
    EXPECT_EQ(f.name(), "Alps");
    EXPECT_TRUE(f.m_isFeatured()) << "the older key counts when the new one is false";
    EXPECT_TRUE(f.published());
    EXPECT_DOUBLE_EQ(f.GetDurationSecs(), 2.5);

    // Comparing the whole object also covers fields with no check of their own, such as accountID
    // and checksum. The upload time is removed because ToJSON leaves it out, which is why the
    // record read back has 0 there.
    nlohmann::json expected = json;
    expected.erase("uploaded");
    expected["length"] = 19000000000;
    EXPECT_EQ(f.ToJSON(), expected);
    const LibraryFile back(f.ToJSON());
    EXPECT_EQ(back.ToJSON(), f.ToJSON());
    EXPECT_EQ(back.m_uploaded, 0);

    // Absent texts are written as null and read back absent.
    const LibraryFile bare(nlohmann::json{{"id", "f0000000002"}});
    EXPECT_TRUE(bare.ToJSON()["filename"].is_null());
    // Unlike the texts, absent metadata leaves no key at all.
    EXPECT_FALSE(bare.ToJSON().contains("metadata"));
    EXPECT_EQ(LibraryFile(bare.ToJSON()).ToJSON(), bare.ToJSON());
}

// A reader returns the caller's default when the stored value is of another kind or does not fit.
// Narrowing within numbers is allowed: 12.9 read as an integer gives 12.
TEST(LibraryFile, TypedReadersNeverConvertKinds) {
    LibraryFile f;
    EXPECT_EQ(f.id, LibraryFile::EMPTY_FILE);
    EXPECT_EQ(f.GetMetadata("x", std::int32_t{7}), 7) << "no metadata at all";
    f.metadata = nlohmann::json::parse(R"({"n":12.9,"big":9999999999,"t":"12","b":true,"neg":-3})");
    EXPECT_EQ(f.GetMetadata("n", std::int32_t{0}), 12);
    // 9999999999 exceeds the 32-bit maximum of 2147483647, so the default comes back rather than a
    // wrapped value; the 64-bit reader below returns it whole.
    EXPECT_EQ(f.GetMetadata("big", std::int32_t{-1}), -1) << "out of 32-bit range";
    EXPECT_EQ(f.GetMetadata("big", std::int64_t{0}), 9999999999);
    EXPECT_EQ(f.GetMetadata("neg", std::int64_t{0}), -3);
    EXPECT_DOUBLE_EQ(f.GetMetadata("n", 0.0), 12.9);
    EXPECT_EQ(f.GetMetadata("t", std::int32_t{-1}), -1);
    EXPECT_EQ(f.GetMetadata("t", std::int64_t{-1}), -1);
    EXPECT_DOUBLE_EQ(f.GetMetadata("t", -1.0), -1.0);
    // A literal default must select the text reader, although C++ would sooner convert a literal
    // to bool than to std::string.
    EXPECT_EQ(f.GetMetadata("n", "d"), "d");
    EXPECT_EQ(f.GetMetadata("t", "d"), "12");
    EXPECT_EQ(f.GetMetadata("b", std::int32_t{-1}), -1);
    EXPECT_FALSE(f.GetMetadata("t", false));
    EXPECT_TRUE(f.GetMetadata("b", false));
    // Without a default, a value of the wrong kind reads as nullopt.
    EXPECT_EQ(f.GetMetadata("n"), std::nullopt);
    EXPECT_EQ(f.GetMetadata("t"), std::optional<std::string>("12"));

    // Starts from a record holding only the older key, so the setter's value has to take
    // precedence over it.
    f.metadata = nlohmann::json::parse(R"({"thumbnail":"old00000001"})");
    f.thumbnailID("new00000001");
    EXPECT_EQ(f.thumbnailID(), std::optional<std::string>("new00000001")) << "the new key wins once written";
    f.SetMetadata("zk_preview", std::nullopt);
    EXPECT_TRUE(f.GetMetadata()["zk_preview"].is_null());
    f.SetMetadataBool(LibraryFile::KEY_PUBLISHED, true);
    EXPECT_TRUE(f.published());

    // The metadata names no image type, so an image counts as Simple. Changing only the media type
    // to a video then makes the same question false.
    f.mediaType = "image/png";
    EXPECT_TRUE(f.IsImageType(ImageType::Simple));
    f.mediaType = "video/mp4";
    EXPECT_FALSE(f.IsImageType(ImageType::Simple)) << "only images have a projection to match";

    // Equality goes by id alone, so the differing filenames must not affect the hash either: equal
    // records with unequal hashes would break hashed containers.
    LibraryFile same(nlohmann::json{{"id", "new00000001"}, {"filename", "x"}});
    LibraryFile other(nlohmann::json{{"id", "new00000001"}, {"filename", "y"}});
    EXPECT_TRUE(LibraryFileEquality::Equals(same, other));
    EXPECT_EQ(LibraryFileEquality::GetHashCode(same), LibraryFileEquality::GetHashCode(other));
}

TEST(ImageType, NamesAndDisplayNames) {
    // Numbers outside 0 to 5 give an empty text, on both sides of the range.
    const std::pair<int, const char*> shown[] = {{0, "Flat"},   {1, "Panorama"}, {2, "Photosphere"}, {3, "Stereo"},
                                                 {4, "Videosphere"}, {5, "Video"}, {6, ""},          {-1, ""}};
    for (const auto& [n, text] : shown) EXPECT_EQ(ContentLibraryImageType::ImageTypeToString(n), text) << n;
    // Each value's name must parse back to that value. The bound is written by hand, so a new
    // image type needs it raised.
    for (int n = 0; n < 6; ++n) {
        const auto t = static_cast<ImageType>(n);
        EXPECT_EQ(ParseImageType(ImageTypeName(t)), t);
    }
    EXPECT_EQ(ParseImageType("simple"), std::nullopt) << "names are exact";
}

class LibraryFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([] { Engine::GameObject::Create("Database")->AddComponent<Database>(); });
        // The lists are stored through DBPrefs, so no test may start before it is ready; a fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(h.RunUntil([] { return DBPrefs::ready(); }));
    }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(LibraryFilesTest, AStoredListLoadedTwiceDoublesAndABadRecordIsSkipped) {
    LibraryFiles list("local");
    EXPECT_EQ(list.ToString(), "[]");
    list.Load();
    h.ExpectLogged("Loading lib:local");
    EXPECT_TRUE(list.empty()) << "nothing stored";
    // Of four entries, the first and last read and share an id, and both are kept. The two bad
    // ones are logged and skipped without ending the load, hence a size of 2.
    list.Load(nlohmann::json::parse(R"([{"id":"a0000000001","filename":"a.jpg"},{"filename":"no id"},
                                        {"id":"b0000000001","visibility":"SECRET"},{"id":"a0000000001"}])"));
    ASSERT_EQ(list.size(), 2u);
    // A record without an id is reported by its zero-based position, so #1 is the second entry;
    // one with an id is reported by that id.
    EXPECT_TRUE(h.LogContains("Skipped unreadable file record #1 of lib:local: a file record has no \"id\"",
                              Engine::LogType::Error));
    EXPECT_TRUE(h.LogContains(
        "Skipped unreadable file record b0000000001 of lib:local: \"visibility\" of b0000000001 is no visibility name",
        Engine::LogType::Error));
    EXPECT_EQ(list.ToString(), "[a0000000001 (a.jpg),a0000000001 ()]");
    list.Save();
    h.ExpectLogged("Saving lib:local");

    LibraryFiles again("local");
    again.Load();
    // Load appends to what the list holds instead of replacing it: the two saved records become
    // four.
    again.Load();
    EXPECT_EQ(again.size(), 4u);
    EXPECT_TRUE(again.Remove("a0000000001"));
    EXPECT_EQ(again.size(), 3u) << "only the first of an id";
    EXPECT_TRUE(again.Contains("a0000000001"));
    EXPECT_FALSE(again.Remove("c0000000001"));

    // Valid JSON of the wrong shape, put under the key the list loads from, must leave the list
    // empty rather than throw.
    DBPrefs::SetString("lib:local", "{\"not\":\"a list\"}");
    LibraryFiles odd("local");
    odd.Load();
    EXPECT_TRUE(odd.empty());
}

}  // namespace
