// The registry's tables: the list resource format, the sorted list, the
// package scan and its failures, and the records it answers with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceWorld.h"
#include "experiences/GraphicsQuality.h"
#include "filecache/Packages.h"
#include "library/ContentLibrary.h"
#include "session/BackendParts.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "support/ServedLibrary.h"
#include "library/records/PackageFile.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;

// The assets come as JSON text, which must parse, or the helper throws. A malformed entry in these
// tests is therefore valid JSON that lacks a field, such as an experience without an id.
nlohmann::json BundleRecord(const std::string& id, const std::string& filename, const char* assets) {
    return {{"id", id},
            {"filename", filename},
            {"mediaType", Packages::MEDIA_TYPE},
            {"metadata", {{"assets", nlohmann::json::parse(assets)}}}};
}

// Traced line by line: the blank line is skipped, "  Arctic  " is trimmed and kept, "# Boardroom"
// is a comment even though it is indented, the second Arctic is dropped with a warning, and
// videobowl and CESDemo are left out because their features are off.
TEST(ExperienceRegistry, AListKeepsOnlyItsIdLinesTrimmedWithTheirCase) {
    ExperienceWorld w(false);
    w.resources.Write("ExperienceLibraryFixed.txt", "\r\n  Arctic  \r\n  # Boardroom\r\nArctic\nvideobowl\nCESDemo\n");
    // The constructor has already set up the registry by the time the file is written, so the new
    // list takes effect through this call.
    w.library->LoadAllExperiences();
    EXPECT_EQ(w.library->AvailableExperiences(), (std::vector<std::string>{"Arctic"}))
        << "the movie player and the magic show are off";
    w.h.ExpectLogged("ExperienceLibrary: Already contains experience with ID - Arctic", Engine::LogType::Warning);
}

TEST(ExperienceRegistry, TheSortedListPutsUnlistedIdsFirstInReverseOrderAndLeavesTheatresOut) {
    ExperienceWorld w(false);
    w.resources.Write("ExperienceLibrary.txt", "a\nb\n");
    w.resources.Write("ExperienceLibraryFixed.txt", "c\nT\nA\nd\n");
    w.resources.Write("T.json", R"({"capabilities":{"isTheatre":true}})");
    w.library->LoadAllExperiences();
    // ExperienceLibrary.txt gives the order, the Fixed list gives what exists. A matches "a"
    // regardless of case and keeps its own spelling; b exists nowhere and adds nothing; c and d
    // are unlisted, so they come first and reversed, as d, c. T is a theatre and appears only in
    // the list below.
    EXPECT_EQ(w.library->AvailableExperiencesSorted(), (std::vector<std::string>{"d", "c", "A"}));
    EXPECT_EQ(w.library->AvailableTheatreExperiences(), (std::vector<std::string>{"T"}));
}

TEST(ExperienceRegistry, UnknownIdsGetAnEmptyRecordAndTheDefaultNeedsNoOverride) {
    ExperienceWorld w(false);
    // This is a copy, not a reference, so a lookup that quietly inserted a record for "Nowhere"
    // would show up in the comparison below.
    const auto before = w.library->availableExperiences;
    const ExperienceFeatures none = w.library->GetFeatureSet("Nowhere");
    EXPECT_FALSE(none.canView2D || none.canView3D || none.roomScale || none.notAR || none.isTheatre);
    EXPECT_EQ(none.name, std::nullopt);
    EXPECT_EQ(w.library->availableExperiences, before) << "asking changes no table";
    EXPECT_EQ(ExperienceLibrary::defaultExperienceID(), "Lounge");
    // The world's constructor sets the default override to "Lounge", yet the call without an
    // argument answers "Library". The two forms are not interchangeable.
    EXPECT_EQ(ExperienceLibrary::GetDefaultExperienceID(), "Library");
    EXPECT_EQ(ExperienceLibrary::GetDefaultExperienceID(true), "Lounge");
    EXPECT_FALSE(w.library->NeedsDownload("Lounge"));
    w.h.ExpectLogged("Experience Lounge is not dynamic so doesn't require download.");
}

TEST(ExperienceRegistry, TheVoiceLevelOfTheCurrentExperienceIsScaled) {
    ExperienceWorld w(false);
    // The id is set directly, without a load, so the level has to follow from currentExperienceID
    // alone.
    w.library->currentExperienceID = "Arctic";
    // Arctic's level of 3.2 is divided by 3.98 and halved, about 0.402. Lounge, with a level of 1,
    // comes to about 0.126.
    EXPECT_FLOAT_EQ(w.library->GetVoiceFrig(), static_cast<float>(3.2 / 3.98 * 0.5));
    w.library->currentExperienceID = "Lounge";
    EXPECT_FLOAT_EQ(w.library->GetVoiceFrig(), static_cast<float>(1 / 3.98 * 0.5));
}

TEST(ExperienceRegistry, APackageScanLogsDuplicatesMissingFilesAndMalformedEntriesAndGoesOn) {
    // Declared before the world, the backend is destroyed after it, so it outlives the client
    // objects that talk to it. It must also be started before its URL is handed to AddBackend.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ExperienceWorld w(false);
    w.h.Build([&] {
        auto parts = ZorvikLoopback::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        Engine::Object::DontDestroyOnLoad(parts.object);
        auto* go = Engine::GameObject::Create("Content");
        Engine::Object::DontDestroyOnLoad(go);
        ZorvikTest::ServedLibrary::Add(go);
        go->AddComponent<Packages>();
    });
    // The library is served only once the server connection is ready.
    ASSERT_TRUE(ZorvikTest::PumpUntil(w.h, [] { return Server::ready(); }, 3000));
    ZorvikTest::ServedLibrary served(backend);
    // PK1 names three files, one for each outcome: the first has a good entry and a duplicate, the
    // second an entry without an id, and the third is never given to List, so the package names a
    // file the library does not know.
    served.SetPackage("PK1", nlohmann::json::parse(
                                 R"({"owned": true, "files": {"FILEA0000001": "one", "FILEB0000002": "two", "FILEC0000003": "gone"}})"));
    served.SetPackage("PK2", nlohmann::json::parse(R"({"owned": false, "files": {"FILED0000004": "other"}})"));
    // The folder in "bundles/glacier.bundle" is there on purpose: the record must answer with the
    // bare name, glacier.bundle. The avatar entry checks that other asset types do not become
    // experiences.
    served.List(BundleRecord("FILEA0000001", "bundles/glacier.bundle",
                             R"([{"type":"experience","id":"Glacier","name":{"en":"Glacier"}},
                                 {"type":"experience","id":"Glacier"},
                                 {"type":"avatar","id":"Hat"}])"));
    served.List(BundleRecord("FILEB0000002", "two.bundle", R"([{"type":"experience"}])"));
    served.List(BundleRecord("FILED0000004", "other.bundle", R"([{"type":"experience","id":"Moon"}])"));
    ASSERT_TRUE(served.Serve(w.h));
    EXPECT_TRUE(w.library->IsDynamic("Glacier"));
    EXPECT_FALSE(w.library->IsDynamic("Moon")) << "a package the user does not own";
    EXPECT_FALSE(w.library->IsDynamic("Hat"));
    EXPECT_FALSE(w.library->IsDynamic("Lounge"));
    const ExperienceFeatures glacier = w.library->GetFeatureSet("Glacier");
    EXPECT_EQ(glacier.packageID, std::optional<std::string>("PK1"));
    EXPECT_EQ(glacier.fileID, std::optional<std::string>("FILEA0000001"));
    EXPECT_EQ(glacier.filename, std::optional<std::string>("glacier.bundle"));
    // The name comes from the first Glacier entry. The duplicate has none, so a later entry
    // overwriting the first would lose it.
    EXPECT_EQ(glacier.name, std::optional<std::string>("Glacier"));
    EXPECT_EQ(w.library->GetFileID("Glacier"), std::optional<std::string>("FILEA0000001"));
    const auto ids = w.library->AvailableExperiences();
    EXPECT_EQ(ids.back(), "Glacier") << "package experiences follow the built-in ones";
    w.h.ExpectLogged("Duplicate experience: Glacier", Engine::LogType::Warning);
    w.h.ExpectLogged("Package PK1 contains FILEC0000003(gone), but file not in library", Engine::LogType::Warning);
    // The bad entry costs only itself: Glacier, from the same package, was still registered. What
    // follows the comma is left unchecked.
    EXPECT_TRUE(ZorvikTest::LoggedStarting(w.h, "Bad Dynamic Experience: PK1 : FILEB0000002, ", Engine::LogType::Error));
}

TEST(ExperienceRegistry, AQualityChangeInABuiltInExperienceReappliesTheLevelWithoutALoad) {
    ExperienceWorld w(false);
    w.h.Build([] {
        auto* db = Engine::GameObject::Create("Database");
        Engine::Object::DontDestroyOnLoad(db);
        db->AddComponent<Database>();
    });
    ASSERT_TRUE(w.h.RunUntil([] { return Database::instance()->HasOpened() && DBPrefs::ready(); }));
    // Clearing the log here means that the lines and the count below cover only what the quality
    // change causes.
    w.h.ClearLog();
    ASSERT_TRUE(GraphicsQuality::Set(false));
    w.h.ExpectLogged("Applying HD quality");
    EXPECT_EQ(GraphicsQuality::CurrentQualityLevelName(), "HD");
    EXPECT_FALSE(w.library->IsLoading());
    // The constructor left Lounge as the current experience, so a reload would be logged under
    // that name. IsLoading alone could miss a load that had already ended.
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Lounge"), 0);
}

}  // namespace
