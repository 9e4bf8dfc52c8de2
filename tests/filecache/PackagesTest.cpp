#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "PipelineFixture.h"
#include "experiences/GraphicsQuality.h"
#include "filecache/Packages.h"
#include "foundation/EventHandlers.h"
#include "standin/StandInPackages.h"
#include "support/ServedLibrary.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogType;
using State = Zorvik::Packages::InstallationState;
using Zorvik::Packages;
using Zorvik::PackageFile;

// Paths come back relative and sorted, since directory order is not fixed. A folder that does not
// exist gives an empty list, so tests can ask before anything was installed.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Puts the library and the package component on one game object, on top of the running cache
// pipeline. The helpers List and Install carry the common path: List makes a file known, and
// Install then needs the record it returns.
class PackagesTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before going on with a half-started fixture.
        if (HasFatalFailure()) return;
        auto* go = Engine::GameObject::Create("Packages");
        library = served.Add(go);
        packages = go->AddComponent<Packages>();
        ASSERT_TRUE(packages && library);
        h.ClearLog();
    }

    // A package file on the backend and in the account's file list, listed
    // in one package; the library has the list once this returns.
    std::shared_ptr<PackageFile> List(const std::string& id, const std::string& filename, const std::string& bytes,
                                      int version = 1) {
        Files().AddFile(id, bytes, filename, Packages::MEDIA_TYPE);
        served.List({{"id", id},
                     {"filename", filename},
                     {"mediaType", Packages::MEDIA_TYPE},
                     {"length", bytes.size()},
                     {"metadata", {{"version", version}, {"name", {{"en", filename}}}}}});
        // Kept in the fixture as well, so a test can later hand the same list to SetPackages and
        // start a check by hand.
        listed[id + "pkg"] = {{"owned", true}, {"files", {{id, ""}}}};
        served.SetPackage(id + "pkg", listed[id + "pkg"]);
        EXPECT_TRUE(served.Serve(h));
        // The cast gives null when the library made another kind of record for the file, for
        // example because of its media type.
        auto file = std::dynamic_pointer_cast<PackageFile>(library->GetLibObjFromID(id));
        EXPECT_TRUE(file) << id << " is not a package file of the library";
        return file;
    }

    // Installs and pumps until the install ends; checks on every frame that
    // the file never reads installed before its bundle is in place.
    int Install(const std::shared_ptr<PackageFile>& file) {
        int calls = 0;
        packages->InstallPackage(file, [&] { ++calls; }, false);
        const std::string path = Packages::GetAssetBundleFilename(*file, false);
        bool early = false;
        // A failed install does not call back, so the wait also has to end on its log line.
        // Without this, each failing case would run until the pump gives up.
        const std::string failure = "Failed to install " + Packages::UID(*file);
        Pump([&] {
            // Evaluated on every pumped frame, because the wrong order of the two steps could last
            // for just a frame and be gone at the end.
            if (Packages::InstalledVersion(*file) == Packages::Version(*file) && !fs::exists(path)) early = true;
            return calls > 0 || h.LogContains(failure, LogType::Error);
        });
        // Pumping on after the first callback gives a second one the chance to show up in the
        // count.
        PumpFor(1);
        EXPECT_FALSE(early) << "read installed before the bundle was in place";
        return calls;
    }

    fs::path InstallFolder() const { return h.dataPath() / "Packages"; }

    ZorvikTest::ServedLibrary served{backend};
    Zorvik::ContentLibrary* library = nullptr;
    Packages* packages = nullptr;
    nlohmann::json listed = nlohmann::json::object();
};

TEST_F(PackagesTest, InstallsLoadsAndUnloadsAListedPackage) {
    const std::string id = "lounge000001";
    auto file = List(id, "Lounge.bundle", ZorvikTest::MakeSceneBundle("Lounge", "Bar"), 3);
    ASSERT_EQ(packages->GetPackageFile(id), file);
    EXPECT_EQ(packages->InstallState(*file), State::NotInstalled);

    EXPECT_EQ(Install(file), 1) << "called back exactly once";
    h.ExpectLogged("Array of cached packages was null.");
    EXPECT_EQ(packages->InstallState(*file), State::Installed);
    // The installed version is stored under "shared:Package." and the file name. -99 is the
    // default for an absent key, so it cannot pass for the version 3.
    EXPECT_EQ(Zorvik::DBPrefs::GetInt("shared:Package.Lounge.bundle", -99), 3);
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    EXPECT_EQ(path, InstallFolder().string() + "/" + id + ".Lounge.bundle.assetbundle");
    // The comparison covers the whole folder, so anything left over from extraction would fail it.
    EXPECT_EQ(FilesIn(InstallFolder()), std::vector<std::string>{id + ".Lounge.bundle.assetbundle"})
        << "no temporary file left";
    EXPECT_TRUE(packages->IsInstalled(*file));

    // Two users: loaded once, unloaded at the last release.
    int failed = 0;
    // The second request comes before the first has finished, so the two must share one load while
    // each counts as a user.
    packages->LoadAssetBundle(id, path, [&] { ++failed; });
    packages->LoadAssetBundle(id, path, [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return packages->IsLoaded(*file); }, 100));
    // Adding 0 leaves the count as it is and just reads it.
    EXPECT_EQ(packages->UpdateReferenceCount(id, 0), 2);
    h.ExpectLogged("Asset bundle loaded:\nScenes: scenes/Lounge.json");
    Engine::SceneManager::LoadScene("Lounge", Engine::LoadSceneMode::Additive);
    h.StepFrames(1);
    ASSERT_TRUE(Engine::SceneManager::GetSceneByName("Lounge").isLoaded());

    // The first release takes the count from 2 to 1 and gives nothing. The second takes it to 0,
    // unloads the bundle and returns its path.
    EXPECT_EQ(packages->UnloadAssetBundle(id), std::nullopt);
    EXPECT_TRUE(packages->IsLoaded(*file));
    EXPECT_EQ(packages->UnloadAssetBundle(id), path);
    EXPECT_FALSE(packages->IsLoaded(*file));
    h.ExpectLogged("Unloading asset bundle " + id);
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Lounge").isLoaded()) << "the scene in use stays";
    EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(failed, 0);

    // An id that was never loaded can be released without harm to the counts, and its count reads
    // as -1, apart from a real 0.
    EXPECT_EQ(packages->UnloadAssetBundle("never0000001"), std::nullopt);
    EXPECT_EQ(packages->UpdateReferenceCount("never0000001", 0), -1);
}

TEST_F(PackagesTest, ACorruptArchiveIsLeftNotInstalled) {
    const std::string id = "corrupt00001";
    // Random bytes download correctly but are no bundle, so the failure comes at extraction and
    // not at the fetch.
    auto file = List(id, "Broken.bundle", CacheTest::RandomText(3000, 7));
    EXPECT_EQ(Install(file), 0);
    EXPECT_EQ(packages->InstallState(*file), State::NotInstalled);
    EXPECT_EQ(Packages::InstalledVersion(*file), Packages::NOT_INSTALLED);
    EXPECT_TRUE(FilesIn(InstallFolder()).empty());
    EXPECT_EQ(h.LogCount("Failed to install shared:Package.Broken.bundle", LogType::Error), 1);
    bool extractLogged = false;
    // Only the start of the message is compared, as the paths that follow it are not fixed by the
    // test.
    for (const auto& m : h.Messages(LogType::Error))
        extractLogged |= m.starts_with("Failed to extract file: extracted file is not a valid bundle\n... when moving ");
    EXPECT_TRUE(extractLogged);
}

TEST_F(PackagesTest, AFailedFetchIsLeftNotInstalled) {
    const std::string id = "gone00000001";
    auto file = List(id, "Gone.bundle", ZorvikTest::MakeSceneBundle("Gone", "X"));
    // Removed after the library has listed it, so the package is known but its content can no
    // longer be fetched.
    Files().RemoveFile(id);
    EXPECT_EQ(Install(file), 0);
    EXPECT_EQ(packages->InstallState(*file), State::NotInstalled);
    EXPECT_TRUE(FilesIn(InstallFolder()).empty());
}

TEST_F(PackagesTest, InstallPathsStayInsideTheInstallFolder) {
    const std::string folder = InstallFolder().string() + "/";
    struct Case {
        std::string id, filename, expected;
    };
    // The name is the id, a dot, the file name and ".assetbundle", with slashes and other
    // unsuitable characters turned into '_'. So "../../../evil" becomes ".._.._.._evil", whose
    // dots are harmless without separators. With ".." for both parts the name is six dots and
    // "assetbundle", which is a plain file name.
    const std::vector<Case> cases = {
        {"abc00000001", "My Scene (1).bundle", "abc00000001.My Scene (1).bundle.assetbundle"},
        {"abc00000001", "a*b?.bundle", "abc00000001.a_b_.bundle.assetbundle"},
        {"abc00000001", "../../../evil", "abc00000001..._.._.._evil.assetbundle"},
        {"abc00000001", "/etc/passwd", "abc00000001._etc_passwd.assetbundle"},
        {"../../x", "a.bundle", ".._.._x.a.bundle.assetbundle"},
        {"..", "..", "......assetbundle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + " / " + c.filename);
        const std::string path = Packages::GetAssetBundleFilename(c.id, c.filename, false);
        EXPECT_EQ(path, folder + c.expected);
        // Checked apart from the text, as a separator left in the name would change the parent
        // folder.
        EXPECT_EQ(fs::path(path).parent_path(), InstallFolder());
    }
    EXPECT_EQ(Packages::GetAssetBundleFilename("", "a.bundle", false), "") << "no id, no path";

    // An install of a hostile name writes only inside the install folder.
    const std::string id = "hostile00001";
    auto file = List(id, "../../outside.bundle", ZorvikTest::MakeSceneBundle("Out", "X"));
    EXPECT_EQ(Install(file), 1);
    EXPECT_EQ(FilesIn(InstallFolder()), std::vector<std::string>{id + "..._.._outside.bundle.assetbundle"});
    EXPECT_FALSE(fs::exists(h.dataPath().parent_path() / "outside.bundle.assetbundle"));
    EXPECT_FALSE(fs::exists(h.dataPath() / "outside.bundle.assetbundle"));

    // Extraction refuses any target outside the folder.
    int result = -1;
    const std::string outside = (h.dataPath() / "x.assetbundle").string();
    // The result starts at -1 and becomes 0 or 1 in the callback, so a refusal can be told from a
    // callback that did not come.
    packages->InstallLocalAssetBundle(id, outside, nullptr, [&](bool ok) { result = ok; });
    ASSERT_TRUE(Pump([&] { return result >= 0; }, 100));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(outside));
    h.ExpectLogged("Refused to extract " + id + " as " + outside, LogType::Error);
}

TEST_F(PackagesTest, LoadingReExtractsAMissingOrCorruptBundleFromTheCache) {
    const std::string id = "reextract001";
    auto file = List(id, "Re.bundle", ZorvikTest::MakeSceneBundle("Re", "X"));
    ASSERT_EQ(Install(file), 1);
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    // The missing case runs first, and its re-extraction puts back the file that the corrupt case
    // then overwrites.
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt ? "corrupt" : "missing");
        h.ClearLog();
        if (corrupt) {
            // The temporary stream is closed at the end of this statement, so the bad content is
            // on disk before the load begins.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a zip";
        } else {
            fs::remove(path);
        }
        int failed = 0;
        packages->LoadAssetBundle(id, path, [&] { ++failed; });
        ASSERT_TRUE(Pump([&] { return packages->IsLoaded(*file); }, 200));
        EXPECT_EQ(failed, 0);
        // A corrupt bundle goes through a failed load and one retry before it is extracted again.
        // A missing one goes to extraction directly, so neither warning appears.
        EXPECT_EQ(h.LogCount("Asset bundle failed to load, will retry", LogType::Warning), corrupt ? 1 : 0);
        EXPECT_EQ(h.LogCount("Retry failed, will re-extract file", LogType::Warning), corrupt ? 1 : 0);
        // Releasing the only user unloads the bundle, so the next round has to load from disk
        // again.
        EXPECT_EQ(packages->UnloadAssetBundle(id), path);
    }
}

TEST_F(PackagesTest, AFailedLoadKeepsItsReferenceUntilReleased) {
    const std::string id = "failload0001";
    auto file = List(id, "Fail.bundle", ZorvikTest::MakeSceneBundle("Fail", "X"));
    // With neither an extracted bundle nor a file to fetch, each way of getting the bundle fails.
    Files().RemoveFile(id);
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    int failed = 0;
    packages->LoadAssetBundle(id, path, [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return failed > 0; }, 600));
    h.ExpectLogged("Asset bundle failed to load!", LogType::Error);
    h.ExpectLogged("Failed to fetch /file/" + id, LogType::Error);
    // The failed load still holds its reference, so the caller has to release it as after a
    // successful one.
    EXPECT_EQ(packages->UpdateReferenceCount(id, 0), 1);
    packages->LoadAssetBundle(id, path, [&] { ++failed; });
    PumpFor(1);
    // The second load adds a reference but does not call its failure callback, so the counter
    // stays at 1.
    EXPECT_EQ(failed, 1) << "a later load ends at once";
    EXPECT_EQ(packages->UnloadAssetBundle(id), std::nullopt);
    // The count went from 1 to 2 with the second load and back to 1 with this release.
    EXPECT_EQ(packages->UpdateReferenceCount(id, 0), 1);
}

TEST_F(PackagesTest, InstalledVersionsAndStates) {
    const std::string id = "versions0001";
    auto file = List(id, "V.bundle", ZorvikTest::MakeSceneBundle("V", "X"), 4);
    // Only the older key: copied over at the first read.
    Zorvik::DBPrefs::SetInt("Package.V.bundle", 3);
    // Reading has a side effect here: the value found under the older key is written to the
    // "shared:" key, which the next line checks.
    EXPECT_EQ(Packages::InstalledVersion(*file), 3);
    EXPECT_EQ(Zorvik::DBPrefs::GetInt("shared:Package.V.bundle", -99), 3);
    // Version 3 is recorded and the library lists version 4, so the package counts as installed
    // but out of date.
    EXPECT_EQ(packages->InstallState(*file), State::UpdateAvailable);
    EXPECT_EQ(Install(file), 1);
    EXPECT_EQ(packages->InstallState(*file), State::Installed);
    EXPECT_EQ(Zorvik::DBPrefs::GetInt("shared:Package.V.bundle", -99), 4);

    Packages::SetInstalledVersion(*file, Packages::CACHED_VERSION);
    EXPECT_EQ(packages->InstallState(*file), State::Preloaded);
    Packages::SetInstalledVersion(*file, 4);
    fs::remove(Packages::GetAssetBundleFilename(*file, false));
    // IsInstalled also looks for the bundle on disk. When it is gone, the call itself clears the
    // recorded version, which is why the state read below has changed.
    EXPECT_FALSE(packages->IsInstalled(*file));
    h.ExpectLogged("Couldn't find " + Packages::GetAssetBundleFilename(*file, false) + " - marking file as uninstalled");
    EXPECT_EQ(packages->InstallState(*file), State::NotInstalled) << "the older key does not bring it back";
}

TEST_F(PackagesTest, AForcedInstallMarksInstalledOnlyWithTheBundleInPlace) {
    const std::string id = "forced000001";
    auto file = List(id, "F.bundle", ZorvikTest::MakeSceneBundle("F", "X"), 2);
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    auto task = packages->StartCoroutine(packages->ForceInstall(id));
    // No frame has been stepped yet, so the coroutine must run up to its first wait inside
    // StartCoroutine.
    h.ExpectLogged("Package " + id + " install status: Not Installed");
    EXPECT_EQ(packages->InstallState(*file), State::Downloading);
    bool early = false;
    ASSERT_TRUE(Pump([&] {
        // Version 2 must not be recorded while the bundle is absent, since other code reads the
        // version as proof of an install.
        if (Packages::InstalledVersion(*file) == 2 && !fs::exists(path)) early = true;
        return packages->InstallState(*file) == State::Installed;
    }));
    EXPECT_FALSE(early);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(packages->IsDownloading(id));
}

TEST_F(PackagesTest, TheCheckReinstallsMissingBundlesAndDeletesOldStrays) {
    const std::string id = "checked00001";
    auto file = List(id, "C.bundle", ZorvikTest::MakeSceneBundle("C", "X"));
    ASSERT_EQ(Install(file), 1);
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    fs::remove(path);
    const auto now = fs::file_time_type::clock::now();
    // The time is set after the file is written and closed, because writing would make it look new
    // again.
    auto stray = [&](const std::string& name, std::chrono::minutes age) {
        const auto p = InstallFolder() / name;
        std::ofstream(p) << "x";
        fs::last_write_time(p, now - age);
        return p;
    };
    // The three files separate the conditions for deletion. The first is unknown and 11 minutes
    // old, so it goes; the second is unknown but just 2 minutes old, and the third is old but
    // named as a temporary file, so both stay.
    const auto old = stray("stray0000001.Old.bundle.assetbundle", std::chrono::minutes(11));
    const auto young = stray("stray0000002.New.bundle.assetbundle", std::chrono::minutes(2));
    const auto temp = stray("temp.Old.bundle.assetbundle", std::chrono::minutes(11));
    h.ClearLog();
    // Handing over the list starts the check of the install folder against the listed packages.
    packages->SetPackages(listed);
    ASSERT_TRUE(Pump([&] { return packages->Initialised(); }, 100));
    h.ExpectLogged("Expected file " + path + " is missing for shared:Package.C.bundle, re-installing");
    h.ExpectLogged("Deleting unrecognised asset: " + old.string());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(temp));
    // Initialised becomes true when the check is done, which may be before the re-install ends, so
    // the bundle is waited for separately.
    ASSERT_TRUE(Pump([&] { return fs::exists(path); }));
    EXPECT_EQ(packages->InstallState(*file), State::Installed);
}

// An account that owns no packages (a new user's) has its packages in
// order once its list arrives; before that they are not.
TEST_F(PackagesTest, AnEmptyPackageListCountsAsInitialised) {
    EXPECT_FALSE(packages->Initialised());
    packages->SetPackages(nlohmann::json::object());
    // No frame is pumped in between: with nothing to check, the state is reached within the call.
    EXPECT_TRUE(packages->Initialised());
}

// Which packages apply depends on the graphics quality: a change runs the
// check again, while the component is enabled.
TEST_F(PackagesTest, AQualityChangeChecksThePackagesAgainWhileEnabled) {
    const std::string id = "quality00001";
    auto file = List(id, "Q.bundle", ZorvikTest::MakeSceneBundle("Q", "X"));
    ASSERT_EQ(Install(file), 1);
    packages->SetPackages(listed);
    ASSERT_TRUE(Pump([&] { return packages->Initialised(); }, 100));
    const std::string path = Packages::GetAssetBundleFilename(*file, false);
    const std::string missing = "Expected file " + path + " is missing for shared:Package.Q.bundle, re-installing";

    // The bundle is removed while the component is disabled, so a check that ran anyway would log
    // the missing file and install it again.
    packages->SetEnabled(false);
    fs::remove(path);
    // Clearing here limits the check below to what the disabled component did.
    h.ClearLog();
    Zorvik::EventHandlers::Send(Zorvik::GraphicsQuality::Changed{});
    PumpFor(1);
    h.ExpectNotLogged(missing);
    EXPECT_FALSE(fs::exists(path));

    packages->SetEnabled(true);
    // The event sent while disabled is not made up for later, so it is sent again once the
    // component is enabled.
    Zorvik::EventHandlers::Send(Zorvik::GraphicsQuality::Changed{});
    ASSERT_TRUE(Pump([&] { return fs::exists(path); }));
    h.ExpectLogged(missing);
}

}  // namespace

namespace {

// Resources of the source tree, with a read-only asset folder of the test's own.
ZorvikTest::HarnessOptions WithAssetFolder(const fs::path& root) {
    // The assets folder is a real one, so tests can write to it. The other resource entries are
    // links and keep pointing at the source tree.
    fs::create_directories(root / "assets" / "Packages");
    for (const auto& entry : fs::directory_iterator(ZORVIK_RESOURCES_DIR))
        if (entry.path().filename() != "assets") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    ZorvikTest::HarnessOptions options;
    options.resourcesPath = root;
    return options;
}

// The process id keeps test runs going on at the same time apart. Within one process the path is
// the same at each call, so a folder left behind would make the creation of the links fail for the
// next fixture.
fs::path UniqueFolder() {
    return fs::temp_directory_path() /
           ("zorvik-preload-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(&UniqueFolder)) + "-" + std::to_string(::getpid()));
}

// Starts the app on a resource root of its own, so a test can ship packages in the asset folder
// before any check has run. It does not use the pipeline fixture, because the harness needs that
// root when it is constructed.
class PreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return app.Ready(); }, 3000));
        auto* go = Engine::GameObject::Create("Packages");
        library = served.Add(go);
        packages = go->AddComponent<Packages>();
    }
    ~PreloadTest() override {
        std::error_code ec;
        // Removing the tree deletes the links themselves and not what they point to, so the
        // resources in the source tree remain. The error code form keeps the destructor from
        // throwing.
        fs::remove_all(root, ec);
    }
    bool Pump(const std::function<bool()>& cond, int frames = 600) {
        return ZorvikTest::PumpUntil(h, cond, frames, 0.05);
    }

    // Must stay above the harness: members are initialised in order of declaration, and the
    // harness is built from this path.
    fs::path root = UniqueFolder();
    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h{WithAssetFolder(root)};
    CacheTest::CacheApp app;
    ZorvikTest::ServedLibrary served{backend};
    Zorvik::ContentLibrary* library = nullptr;
    Packages* packages = nullptr;
};

TEST_F(PreloadTest, APreloadShippedInTheAssetFolderIsRegisteredAndLoadedInPlace) {
    const std::string id = "preload00001";
    const fs::path folder = root / "assets" / "Packages";
    ZorvikTest::WriteBundle(folder / (id + ".assetbundle"),
                            {{"scenes/Shipped.json", R"({"name":"Shipped","objects":[{"name":"Stage"}]})"}});
    // The folder needs three things for a preload: the bundle, this list naming its id, and a meta
    // file for that id.
    std::ofstream(folder / "packages.json") << nlohmann::json{{"packages", {{{"id", id}}}}}.dump();
    // The metadata is a string that holds JSON, not a nested object, so it is parsed a second time
    // to reach the version.
    std::ofstream(folder / (id + ".json")) << nlohmann::json{{"metadata", R"({"version":2})"}}.dump();

    served.List({{"id", id}, {"filename", "Shipped.bundle"}, {"mediaType", Packages::MEDIA_TYPE},
                 {"metadata", {{"version", 2}}}});
    served.SetPackage("shippedpkg", {{"files", {{id, ""}}}});
    ASSERT_TRUE(served.Serve(h, 600, 0.05));
    const auto file = std::dynamic_pointer_cast<PackageFile>(library->GetLibObjFromID(id));
    ASSERT_TRUE(file);
    // There is no install call in this test; the check alone has to find and register the preload.
    ASSERT_TRUE(Pump([&] { return packages->Initialised(); }));
    h.ExpectLoggedInOrder({"Checking for 1 preloaded packages.", "Retrieving meta file for package " + id,
                           "Package " + id + " is a preload package. Setting m_installedVersion to PackageFile.CACHED_VERSION",
                           "Package " + id + " install state: Preloaded"});
    ASSERT_TRUE(packages->preloadedPackages());
    // The version 2 from the meta file is kept here, while the installed version is the
    // CACHED_VERSION marker, which is what makes the state read Preloaded.
    EXPECT_EQ(packages->preloadedPackages()->at(id), 2);
    EXPECT_EQ(Packages::InstalledVersion(*file), Packages::CACHED_VERSION);
    EXPECT_TRUE(packages->IsInstalled(*file));
    EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty()) << "the check's probe is unloaded again";

    const std::string path = Packages::GetAssetBundleFilename(*file, true);
    // A preload path is built from the id alone, without the file name that an installed bundle
    // carries.
    EXPECT_EQ(path, (folder / (id + ".assetbundle")).string());
    EXPECT_TRUE(Packages::IsInsideAppPackage(path));
    packages->LoadAssetBundle(id, path, nullptr);
    ASSERT_TRUE(Pump([&] { return packages->IsLoaded(*file); }, 100));

    // A preload that is missing is never extracted into the asset folder.
    int failed = 0;
    const std::string missing = (folder / "preload00002.assetbundle").string();
    packages->LoadAssetBundle("preload00002", missing, [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return failed > 0; }, 100));
    h.ExpectNotLogged("Need to extract but cache doesn't have all of /file/preload00002", LogType::Warning);
    // Still just the bundle, the list and the meta file, so the failed load wrote nothing into the
    // asset folder.
    EXPECT_EQ(FilesIn(folder).size(), 3u);
}

}  // namespace

namespace {

// The file list: what a test listed, then the account's finished uploads,
// with the quota and packages; the
// caller's own list only, conditional on its entity tag.
TEST(StandInFilesTest, ServesTheCallersOwnListWithItsUploadsQuotaAndPackages) {
    // The backend is not started here, as the requests are handed to the file area directly.
    ZorvikTest::BackendStandIn backend;
    backend.AddAccount({.id = "owner001", .token = "tok-owner"});
    backend.AddAccount({.id = "other001", .token = "tok-other"});
    auto& packages = backend.Area<ZorvikTest::StandInPackages>();
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    packages.SetPackage("owner001", "pkg1", {{"owned", true}, {"files", {{"lounge000001", ""}}}});
    // This record has no length, so it takes part in the list but adds nothing to the used size
    // checked below.
    packages.AddFileRecord("owner001", {{"id", "lounge000001"}, {"mediaType", Packages::MEDIA_TYPE}});
    files.AddFile("photo0000001", "12345", "a.jpg", "image/jpeg", "owner001");
    files.AddFile("photo0000002", "123", "b.jpg", "image/jpeg", "other001");

    auto get = [&](const std::string& path, const std::string& token, std::optional<std::string> etag = {}) {
        ZorvikTest::RecordedRequest r;
        r.method = "GET";
        r.path = path;
        r.headers.emplace_back("Authorization", "Zorvik " + token);
        if (etag) r.headers.emplace_back("If-None-Match", *etag);
        return files.Serve(r);
    };
    auto own = get("/user/owner001/files", "tok-owner");
    ASSERT_TRUE(own);
    ASSERT_EQ(own->status, 200);
    const auto doc = nlohmann::json::parse(own->body);
    EXPECT_EQ(doc, files.FileList("owner001"));
    // The test's own record comes first and the owner's upload second. The photo of the other
    // account must not appear.
    ASSERT_EQ(doc["files"].size(), 2u);
    EXPECT_EQ(doc["files"][0]["id"], "lounge000001");
    EXPECT_EQ(doc["files"][1]["id"], "photo0000001");
    EXPECT_EQ(doc["files"][1]["visibility"], "PRIVATE");
    EXPECT_EQ(doc["files"][1]["length"], 5);
    EXPECT_EQ(doc["maximumSizeMB"], 100);
    // Only the five bytes of "12345" count.
    EXPECT_EQ(doc["usedSizeBytes"], 5);
    EXPECT_EQ(doc["packages"]["pkg1"]["files"].size(), 1u);
    ASSERT_EQ(own->headers.size(), 1u);
    // The single header of the reply is the entity tag. Sent back unchanged, it gives 304 in place
    // of the list.
    EXPECT_EQ(get("/user/owner001/files", "tok-owner", own->headers[0].second)->status, 304);
    // Another account sees only what the owner published: nothing private.
    const auto seen = get("/user/owner001/files", "tok-other");
    ASSERT_EQ(seen->status, 200);
    // The whole document is compared, so quota, used size and packages must be absent for another
    // caller too.
    EXPECT_EQ(nlohmann::json::parse(seen->body), nlohmann::json({{"files", nlohmann::json::array()}}));

    files.SetQuota("other001", 1, 2000000);
    const auto other = nlohmann::json::parse(get("/user/other001/files", "tok-other")->body);
    EXPECT_EQ(other["files"].size(), 1u);
    EXPECT_EQ(other["maximumSizeMB"], 1);
    // The used size given to SetQuota takes the place of the 3 bytes actually uploaded.
    EXPECT_EQ(other["usedSizeBytes"], 2000000);
    // An account without packages gets an empty object, not a missing member or null.
    EXPECT_EQ(other["packages"], nlohmann::json::object());
}

}  // namespace
