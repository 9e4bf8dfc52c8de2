/*
 * Checks the small records that describe packages: the order package files are listed in, the
 * package itself, its assets and the platform definitions. The record tests share one rule, that a
 * member of the wrong JSON type is read as its default or left out and does not raise an error.
 * The ordering tests build files by hand and compare them both in pairs and through a stable sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filecache/Package.h"
#include "filecache/PackageFileAsset.h"
#include "filecache/PackageFileOrderer.h"
#include "filecache/PlatformDefinition.h"
#include "library/records/PackageFile.h"

namespace {

using Zorvik::PackageFile;
using Zorvik::PackageFileOrderer;

// The "new" flag is taken as JSON so that a test can store text or a bool. Null leaves the key out
// altogether, while false is stored as false.
std::shared_ptr<PackageFile> MakeFile(const std::string& id, bool featured, const nlohmann::json& isNew) {
    auto file = std::make_shared<PackageFile>();
    file->id = id;
    if (featured) file->SetMetadataBool(Zorvik::LibraryFile::KEY_FEATURED, true);
    if (!isNew.is_null()) file->metadata["new"] = isNew;
    return file;
}

TEST(PackageFileOrdererTest, FeaturedBeforeNewBeforeTheRest) {
    struct Case {
        bool aFeatured, aNew, bFeatured, bNew;
        int expected;  // sign of Compare(a, b)
    };
    // The featured flag is compared first, and "new" matters only when it is the same on both
    // sides. In the first row a is featured and b is new, so a comes first and the sign is -1.
    const Case cases[] = {
        {true, false, false, true, -1},   // featured outranks new
        {false, true, true, false, 1},
        {true, true, true, false, -1},    // both featured: new decides
        {false, false, false, true, 1},
        {true, true, true, true, 0},      // two featured new files are equal
        {false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        const auto a = MakeFile("a", c.aFeatured, c.aNew);
        const auto b = MakeFile("b", c.bFeatured, c.bNew);
        const int got = PackageFileOrderer::Compare(*a, *b);
        // Only the sign is held to the table, so Compare may return any size of number.
        const int sign = (got > 0) - (got < 0);
        EXPECT_EQ(sign, c.expected) << "a featured=" << c.aFeatured << " new=" << c.aNew
                                    << ", b featured=" << c.bFeatured << " new=" << c.bNew;
        // Swapping the arguments must negate the result. An order that says both a before b and b
        // before a would break the sort.
        EXPECT_EQ(PackageFileOrderer::Compare(*b, *a), -got) << "not antisymmetric";
    }
}

TEST(PackageFileOrdererTest, StableSortKeepsListOrderAmongEqualsAndMissingFilesLast) {
    // A featured new file leads; "new" given as text is not a flag.
    std::vector<std::shared_ptr<PackageFile>> files = {
        MakeFile("plain1", false, nullptr), nullptr, MakeFile("new1", false, true),
        MakeFile("textNew", false, "true"), MakeFile("feat1", true, false), MakeFile("new2", false, true),
        MakeFile("feat2", true, true),      MakeFile("plain2", false, false),
    };
    // A stable sort is needed because many files compare equal, and those are expected to keep
    // their list order.
    std::stable_sort(files.begin(), files.end(), PackageFileOrderer{});
    std::vector<std::string> order;
    for (const auto& f : files) order.push_back(f ? f->id : "<null>");
    // feat2 moves ahead of feat1 because it is new as well. textNew stays between plain1 and
    // plain2, since the string "true" does not count as the flag, and neither does a stored false.
    EXPECT_EQ(order, (std::vector<std::string>{"feat2", "feat1", "new1", "new2", "plain1", "textNew", "plain2",
                                               "<null>"}));
}

TEST(PackageTest, ReadsMembersWithDefaultsAndAppliesWhateverTheQuality) {
    const Zorvik::Package full("p1", nlohmann::json::parse(
                                         R"({"owned":true,"metadata":{"quality":"SD"},"files":{"f1":"a","f2":3}})"));
    EXPECT_TRUE(full.owned);
    EXPECT_EQ(full.metadata.value("quality", ""), "SD");
    ASSERT_EQ(full.files.size(), 2u);
    EXPECT_EQ(full.files.at("f1"), "a");
    // The value of f2 is the number 3, not text. The keys carry the file ids, so the entry must
    // survive.
    EXPECT_TRUE(full.files.count("f2")) << "a file id is kept whatever its text";
    // This build's devices cannot choose their quality: every limit applies.
    for (const char* quality : {"SD", "HD", "All"}) {
        Zorvik::Package p = full;
        p.metadata["quality"] = quality;
        EXPECT_TRUE(p.applicable()) << quality;
    }
    EXPECT_EQ(full.ToString(), "Package p1 (2 files)");

    // The first input has the wrong type for each member, and the other two are not objects at
    // all. All three must still give a usable package with its id and empty defaults.
    for (const char* bad : {R"({"owned":"yes","metadata":[1],"files":["f1"]})", R"(null)", R"("text")"}) {
        const Zorvik::Package p("p2", nlohmann::json::parse(bad));
        EXPECT_EQ(p.id, "p2");
        EXPECT_FALSE(p.owned) << bad;
        EXPECT_TRUE(p.metadata.is_object() && p.metadata.empty()) << bad;
        EXPECT_TRUE(p.files.empty()) << bad;
        EXPECT_TRUE(p.applicable()) << bad;
    }
}

TEST(PackageFileAssetTest, TypeAndEnglishNameOnlyWhenPresentAsText) {
    struct Case {
        const char* json;
        std::optional<std::string> type, name;
    };
    // The English name is given only when "name" is an object whose "en" is text. There is no
    // fallback to another language: with just "fr" the name stays unset.
    const Case cases[] = {
        {R"({"type":"scene","name":{"en":"Beach","fr":"Plage"}})", "scene", "Beach"},
        {R"({"name":{"fr":"Plage"}})", std::nullopt, std::nullopt},
        {R"({"type":3,"name":"Beach"})", std::nullopt, std::nullopt},
        {R"({"type":"image","name":{"en":7}})", "image", std::nullopt},
        {R"([1,2])", std::nullopt, std::nullopt},
        {R"(null)", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Zorvik::PackageFileAsset asset("f1", nlohmann::json::parse(c.json));
        EXPECT_EQ(asset.fileID, "f1");
        EXPECT_EQ(asset.type(), c.type) << c.json;
        EXPECT_EQ(asset.name(), c.name) << c.json;
    }
}

TEST(PlatformDefinitionTest, ReadsPlatformListsWithDefaultsForBadMembers) {
    const auto json = nlohmann::json::parse(R"({"Platforms":[
        {"PlatformIdentifier":"Android","PackageNames":["Beach","Loft"],"Editing":true},
        {"PlatformIdentifier":5,"PackageNames":["Only",7,null],"Editing":"yes"},
        "not an entry"
    ]})");
    const auto def = Zorvik::PlatformDefinition::FromJson("Platforms", json);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name(), "Platforms");
    // The plain string in the list still yields an entry, with defaults, so later entries keep
    // their positions.
    ASSERT_EQ(def->Platforms.size(), 3u);
    EXPECT_EQ(def->Platforms[0].PlatformIdentifier, "Android");
    EXPECT_EQ(def->Platforms[0].PackageNames, (std::vector<std::string>{"Beach", "Loft"}));
    EXPECT_TRUE(def->Platforms[0].Editing);
    EXPECT_EQ(def->Platforms[1].PlatformIdentifier, "");
    // Of "Only", 7 and null, just the text is kept; the others are dropped and not turned into
    // empty names.
    EXPECT_EQ(def->Platforms[1].PackageNames, (std::vector<std::string>{"Only"}));
    EXPECT_FALSE(def->Platforms[1].Editing);
    EXPECT_TRUE(def->Platforms[2].PackageNames.empty());

    // An object in place of the list, a document that is not an object and a missing member all
    // give an empty list, and the definition itself is still returned.
    for (const char* bad : {R"({"Platforms":{}})", R"([])", R"({})"})
        EXPECT_TRUE(Zorvik::PlatformDefinition::FromJson("P", nlohmann::json::parse(bad))->Platforms.empty()) << bad;
}

}  // namespace
