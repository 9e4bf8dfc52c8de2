// Package experiences through the loader, with the file cache on the backend
// stand-in: an installed package loads its bundle; one neither installed nor
// cached goes through its stub; a stub that never extracts aborts; stub ids
// and experience ids from package metadata never reach outside the install
// folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/ExperienceWorld.h"
#include "PackageExperienceFixture.h"
#include "filecache/PipelineFixture.h"
#include "filecache/Packages.h"
#include "standin/StandInPackages.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "support/NotificationDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace Zorvik;
using Engine::LogType;

// The bundle holds a single entry, "scenes/" plus the scene name plus ".json". Scene and id are
// separate arguments because a stub differs in them: its scene is "Glacier_stub", while the
// experience it stands for is still "Glacier".
std::string ExperienceBundle(const std::string& scene, const std::string& id) {
    return ZorvikTest::MakeBundle({{"scenes/" + scene + ".json", ZorvikTest::ExperienceScene(scene, id)}});
}

// A test declares its files first, then calls Load, waits with Loaded() and only then looks at
// Current(). Load returning true means no more than that a load has begun.
class ExperiencePackagesTest : public ZorvikTest::PackageExperienceFixture {
protected:
    // A package file on the backend and in the library, declaring experience `id`.
    std::shared_ptr<PackageFile> Declare(const std::string& fileID, const std::string& id, const std::string& bytes,
                                         nlohmann::json extra = nlohmann::json::object()) {
        Files().AddFile(fileID, bytes, id + ".bundle", Packages::MEDIA_TYPE);
        nlohmann::json entry = {{"type", "experience"}, {"id", id}, {"name", {{"en", id}}}};
        // The merge comes last, so a key in extra replaces the entry's own. {{"stub", id}} leaves
        // type, id and name as they are and adds the stub to them.
        entry.update(extra);
        // The length is taken from the same bytes the backend was given above, so the record and
        // the download agree.
        return ServePackage({{"id", fileID},
                             {"filename", id + ".bundle"},
                             {"mediaType", Packages::MEDIA_TYPE},
                             {"length", bytes.size()},
                             {"metadata", {{"version", 1}, {"assets", {entry}}}}},
                            fileID + "pkg");
    }

    // True says only that no load is running, not which experience came in. A load that aborts and
    // ends in another experience passes too, so the tests compare Current() afterwards.
    bool Loaded() {
        return Pump([&] { return !library->IsLoading(); }, 4000, 1.0 / 60);
    }
    // With no current experience this gives "-", so a comparison fails with readable text and a
    // null record is not dereferenced.
    std::string Current() { return library->currentExperience ? library->currentExperience->experienceID : "-"; }
};

TEST_F(ExperiencePackagesTest, AnInstalledPackageExperienceLoadsFromItsBundle) {
    auto file = Declare("glacier00001", "Glacier", ExperienceBundle("Glacier", "Glacier"));
    int installed = 0;
    packages->InstallPackage(file, [&] { ++installed; }, false);
    // The install ends in a callback, which has to fire before the load starts: loading straight
    // from the bundle depends on the package being installed by then.
    ASSERT_TRUE(Pump([&] { return installed > 0; }));
    ASSERT_TRUE(library->IsDynamic("Glacier"));
    ASSERT_TRUE(library->IsInstalled("Glacier"));
    EXPECT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Current(), "Glacier");
    EXPECT_FALSE(library->ExperienceIsStub());
    h.ExpectLogged("Glacier is preloaded");
    const Engine::Scene scene = Engine::SceneManager::GetSceneByName("Glacier");
    ASSERT_TRUE(scene.IsValid());
    // The part after "!" is the entry name ExperienceBundle chose, so finding it in the path shows
    // that the scene was read from inside a bundle and not from a loose resource of the same name.
    EXPECT_NE(scene.path().find("!/scenes/Glacier.json"), std::string::npos) << scene.path();
}

TEST_F(ExperiencePackagesTest, APackageNeitherInstalledNorCachedGoesThroughItsStub) {
    const std::string stubID = "glacierstub1";
    Files().AddFile(stubID, ExperienceBundle("Glacier_stub", "Glacier"), "stub.bundle", Packages::MEDIA_TYPE);
    Declare("glacier00001", "Glacier", ExperienceBundle("Glacier", "Glacier"), {{"stub", stubID}});
    // Held back, so that the stub stays while this test looks at it.
    Files().LimitChunks("glacier00001", 0);
    ASSERT_TRUE(library->NeedsDownload("Glacier"));
    std::vector<std::string> loadedScenes;
    // Registered ahead of Load so that no scene is missed. The names are collected as they arrive
    // because a passing scene such as the loading screen need not still be there when the load
    // ends.
    Engine::SceneManager::AddSceneLoaded([&](Engine::Scene s, Engine::LoadSceneMode) { loadedScenes.push_back(s.name()); });
    EXPECT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Loaded());
    h.ExpectLogged("Loading stub for Glacier");
    h.ExpectLogged("Downloading stub " + stubID);
    EXPECT_TRUE(library->ExperienceIsStub());
    EXPECT_EQ(Current(), "Glacier");
    for (const char* s : {"LoadingScreen", "Glacier_stub", "VuzIvorada360_AUDIO"})
        EXPECT_NE(std::find(loadedScenes.begin(), loadedScenes.end(), s), loadedScenes.end()) << s;
    ASSERT_TRUE(library->currentExperience);
    ExperienceDownloader* d = library->currentExperience->gameObject()->GetComponent<ExperienceDownloader>();
    ASSERT_NE(d, nullptr);
    // The downloader sits on the stub's own experience object but points at the real package: its
    // file id is glacier00001, not glacierstub1.
    EXPECT_EQ(d->experienceID, "Glacier");
    EXPECT_EQ(d->fileID, "glacier00001");
    // The file name is the stub id, a dot, the experience id and "_stub.assetbundle", which gives
    // glacierstub1.Glacier_stub.assetbundle.
    EXPECT_TRUE(fs::exists(Packages::InstallFolder() + stubID + ".Glacier_stub.assetbundle"));
}

// Leaving a stub releases the bundle loaded under the stub's id, but deletes
// its file only when it is the stub file the loader placed: a bundle another
// part of the app loaded under that id from its own file stays.
TEST_F(ExperiencePackagesTest, LeavingAStubKeepsAFileItsIdWasLoadedFromElsewhere) {
    const std::string stubID = "glacierstub1";
    const std::string stubBytes = ExperienceBundle("Glacier_stub", "Glacier");
    Files().AddFile(stubID, stubBytes, "stub.bundle", Packages::MEDIA_TYPE);
    Declare("glacier00001", "Glacier", ExperienceBundle("Glacier", "Glacier"), {{"stub", stubID}});
    Files().LimitChunks("glacier00001", 0);
    const std::string other = Packages::InstallFolder() + "elsewhere.assetbundle";
    // An ofstream creates no folders. Without this the open would fail silently and there would be
    // no bundle to load.
    fs::create_directories(fs::path(other).parent_path());
    {
        // The inner block closes the stream, so all bytes are on disk before LoadAssetBundle is
        // given the path.
        std::ofstream out(other, std::ios::binary);
        out << stubBytes;
    }
    // The same bytes are loaded under the stub's id but from another path, and the wait below
    // makes sure that this bundle holds the id before the loader gets to its stub.
    packages->LoadAssetBundle(stubID, other, {});
    ASSERT_TRUE(Pump([&] { return packages->GetLoadedBundle(stubID) != nullptr; }));

    EXPECT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(library->ExperienceIsStub());
    // The other holder lets go first; the stub's release is the last.
    EXPECT_EQ(packages->UnloadAssetBundle(stubID), std::nullopt);
    // Going to Arctic is what makes the loader leave the stub and give up its hold on the bundle.
    EXPECT_TRUE(library->Load("Arctic"));
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Current(), "Arctic");
    // This line proves that the bundle really was released. Without it, the file's survival could
    // just mean that something still held the bundle.
    h.ExpectLogged("Unloading asset bundle " + stubID);
    EXPECT_TRUE(fs::exists(other)) << "not the loader's to delete";
}

TEST_F(ExperiencePackagesTest, AStubThatNeverExtractsTimesOutAndAborts) {
    // Listed with a stub the backend does not have.
    Declare("glacier00001", "Glacier", ExperienceBundle("Glacier", "Glacier"), {{"stub", "missingstub1"}});
    EXPECT_TRUE(library->Load("Glacier"));
    // Only the start of the line is compared, as the text after the comma is not fixed here. The
    // error comes before the abort has finished, hence the second wait.
    ASSERT_TRUE(Pump([&] { return ZorvikTest::LoggedStarting(h, "Timeout loading stub: missingstub1, ", LogType::Error); }, 4000,
                     1.0 / 60));
    // Both conditions are needed: the current experience alone does not tell whether the load that
    // brought it in has ended.
    ASSERT_TRUE(Pump([&] { return Current() == "Arctic" && !library->IsLoading(); }, 8000, 1.0 / 60));
    EXPECT_FALSE(library->ExperienceIsStub());
}

TEST_F(ExperiencePackagesTest, PathLikeStubAndExperienceIdsNeverReachOutsideTheInstallFolder) {
    const std::string folder = Packages::InstallFolder();
    struct Case {
        const char* stub;
        const char* id;
        bool accepted;
    };
    // The two ids are treated differently. A path-like stub id is refused outright and yields no
    // path, while a path-like experience id is accepted and must still yield a file directly in
    // the install folder.
    const Case cases[] = {
        {"glacierstub1", "Glacier", true},
        {"/", "Glacier", false},
        {"..", "Glacier", false},
        {"../../evil00", "Glacier", false},
        {"glacierstub1", "..", true},
        {"glacierstub1", "../../../etc/x", true},
        {"glacierstub1", "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stub) + " / " + c.id);
        const auto path = ExperienceLoader::StubBundleFile(c.stub, c.id);
        EXPECT_EQ(path.has_value(), c.accepted);
        if (!path) continue;
        // The comparison is textual. For a folder "a/b/" and a file "a/b/f" both sides give "a/b",
        // while "a/b/c/f" or "a/b/../f" would give something else and fail.
        EXPECT_EQ(fs::path(*path).parent_path(), fs::path(folder).parent_path());
        // rfind with position 0 tests for a prefix: the path has to begin with the install folder.
        EXPECT_EQ(path->rfind(folder, 0), 0u);
    }
    // Through a load: refused with a log line, nothing written outside.
    Files().AddFile("glacier00001", ExperienceBundle("Glacier", "Glacier"), "g.bundle", Packages::MEDIA_TYPE);
    Declare("glacier00002", "../../Glacier", ExperienceBundle("Glacier", "Glacier"), {{"stub", "../../../../tmp/x"}});
    const fs::path data = h.dataPath();
    // Load still returns true, because the stub id is refused later, while the load is running.
    // The refusal shows in the log and in the return to Arctic.
    EXPECT_TRUE(library->Load("../../Glacier"));
    ASSERT_TRUE(Pump([&] { return ZorvikTest::LoggedStarting(h, "Refusing stub ../../../../tmp/x of ../../Glacier", LogType::Error); },
                     2000, 1.0 / 60));
    ASSERT_TRUE(Pump([&] { return Current() == "Arctic" && !library->IsLoading(); }, 8000, 1.0 / 60));
    EXPECT_FALSE(fs::exists(data.parent_path() / "Glacier_stub.assetbundle"));
    // This is what plain joining would give: "/tmp/x", the dot, "../../Glacier" and
    // "_stub.assetbundle".
    EXPECT_FALSE(fs::exists("/tmp/x.../../Glacier_stub.assetbundle"));
}

}  // namespace
