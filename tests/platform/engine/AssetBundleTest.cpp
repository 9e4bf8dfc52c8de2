/*
 * Writes real bundle files to the harness data folder and loads them back, to check how bundles
 * are listed, read, unloaded and refused. The fixture turns a list of entries into a file whose
 * path goes to LoadFromFile. Assets are asked of the bundle itself, while scenes are reached
 * through SceneManager and looked up after the harness has stepped a frame. Loaded bundles and the
 * log are shared by all steps of a test, so looping tests clear the log before the part whose
 * errors they count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "standin/StandInPackages.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::AssetBundle;
using Engine::LoadSceneMode;
using Engine::LogType;
using Engine::SceneManager;
using ZorvikTest::BundleEntry;

// Builds a scene with one root object that has one child. The extra brace level makes a
// one-element array, so SceneJson("Lounge", "Bar") gives an objects array holding Bar, whose
// children array holds Seat.
std::string SceneJson(const std::string& name, const std::string& root) {
    return nlohmann::json{{"name", name}, {"objects", {{{"name", root}, {"children", {{{"name", "Seat"}}}}}}}}.dump();
}

// Binary mode keeps the bytes as stored, which matters because the result is searched and cut by
// offset.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class AssetBundleTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& file, const std::vector<BundleEntry>& entries) {
        auto path = h.dataPath() / file;
        ZorvikTest::WriteBundle(path, entries);
        return path;
    }
    // Lounge is stored before Hub/Patio, which is not alphabetical, so the listing test can tell
    // stored order from sorted order. The text/ entry is a bare folder and must not be listed as
    // an asset. The corruption test searches the file for the word hello.
    std::filesystem::path Standard() {
        return Write("lounge.assetbundle",
                     {{"scenes/Lounge.json", SceneJson("Lounge", "Bar")},
                      {"scenes/Hub/Patio.json", SceneJson("Patio", "Deck")},
                      {"templates/Chair.json", R"({"name":"Chair","children":[{"name":"Leg"}]})"},
                      {"text/notes.txt", "hello"},
                      {"text/", ""}});
    }

    ZorvikTest::RuntimeHarness h;
};

TEST_F(AssetBundleTest, ListsScenesAndResourcesAndLoadsThem) {
    auto bundle = AssetBundle::LoadFromFile(Standard().string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "lounge.assetbundle");
    EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"scenes/Lounge.json", "scenes/Hub/Patio.json"}));
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"templates/Chair.json", "text/notes.txt"}));

    // The extension may be left out; the full entry name used below must give the same object.
    auto chair = bundle->LoadAsset<Engine::Template>("templates/Chair");
    ASSERT_TRUE(chair);
    EXPECT_EQ(chair->name(), "Chair");
    EXPECT_EQ(bundle->LoadAsset("templates/Chair.json"), chair) << "one asset object per entry";
    auto notes = bundle->LoadAsset<Engine::TextAsset>("text/notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text(), "hello");
    EXPECT_FALSE(bundle->Contains("text/missing"));
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

    // Scenes are named by their path below scenes/ without the extension, yet Patio is found
    // afterwards by its bare name.
    SceneManager::LoadScene("Lounge", LoadSceneMode::Additive);
    SceneManager::LoadScene("Hub/Patio", LoadSceneMode::Additive);
    h.StepFrames(1);
    auto lounge = SceneManager::GetSceneByName("Lounge");
    ASSERT_TRUE(lounge.isLoaded());
    EXPECT_EQ(lounge.path(), bundle->path() + "!/scenes/Lounge.json");
    ASSERT_EQ(lounge.rootCount(), 1);
    EXPECT_EQ(lounge.GetRootGameObjects()[0]->name(), "Bar");
    EXPECT_TRUE(SceneManager::GetSceneByName("Patio").isLoaded());
    h.ExpectNoErrors();
}

// Both modes end access through the bundle and differ in what happens to the loaded scene:
// Unload(false) leaves Lounge loaded, Unload(true) takes it away.
TEST_F(AssetBundleTest, UnloadKeepsOrDestroysWhatWasLoadedFromIt) {
    for (bool withObjects : {false, true}) {
        SCOPED_TRACE(withObjects ? "with objects" : "without objects");
        auto bundle = AssetBundle::LoadFromFile(Standard().string());
        ASSERT_TRUE(bundle);
        auto chair = bundle->LoadAsset("templates/Chair");
        SceneManager::LoadScene("Lounge", LoadSceneMode::Additive);
        h.StepFrames(1);
        ASSERT_TRUE(SceneManager::GetSceneByName("Lounge").isLoaded());

        bundle->Unload(withObjects);
        EXPECT_FALSE(bundle->isLoaded());
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
        EXPECT_FALSE(bundle->LoadAsset("templates/Chair"));
        EXPECT_TRUE(bundle->GetAllScenePaths().empty());
        EXPECT_EQ(chair->name(), "Chair") << "an asset already handed out stays usable";
        EXPECT_EQ(SceneManager::GetSceneByName("Lounge").isLoaded(), !withObjects);

        // Dropping earlier messages makes the count of 1 below belong to the Patio load alone.
        h.ClearLog();
        SceneManager::LoadScene("Patio", LoadSceneMode::Additive);
        h.StepFrames(1);
        EXPECT_FALSE(SceneManager::GetSceneByName("Patio").IsValid()) << "its scenes are gone with it";
        EXPECT_EQ(h.LogCount("Scene 'Patio' couldn't be loaded because it has not been added to the build settings "
                             "or the AssetBundle has not been loaded.",
                             LogType::Error),
                  1);
        // After Unload(false) Lounge is still there, and it has to go before the next round checks
        // its own scene under the same name.
        if (auto s = SceneManager::GetSceneByName("Lounge"); s.IsValid()) SceneManager::UnloadSceneAsync(s);
    }
}

TEST_F(AssetBundleTest, SameFileLoadsOnceUntilUnloaded) {
    const auto path = Standard();
    auto first = AssetBundle::LoadFromFile(path.string());
    ASSERT_TRUE(first);
    // The same file by another spelling of its path is still the same file.
    const auto other = (path.parent_path() / "." / path.filename()).string();
    EXPECT_FALSE(AssetBundle::LoadFromFile(other));
    h.ExpectLogged("The AssetBundle '" + first->path() +
                       "' can't be loaded because another AssetBundle with the same files is already loaded.",
                   LogType::Error);
    // Unloading frees the file for another load, even though the old bundle object is still held
    // by first.
    first->Unload(false);
    EXPECT_TRUE(AssetBundle::LoadFromFile(path.string()));
}

// One bad entry refuses the entire archive, even when a good scene comes before it.
TEST_F(AssetBundleTest, RefusesHostileOrBrokenArchivesWhole) {
    const std::string scene = SceneJson("Lounge", "Bar");
    struct Case {
        const char* what;
        std::vector<BundleEntry> entries;
    };
    // Relative to the data folder, ../outside.json and scenes/../../outside.json both mean the
    // folder above it, which is where the check after the loop looks. The extra true in the last
    // entry marks a link whose target is the given text.
    const std::vector<Case> cases = {
        {"parent escape", {{"scenes/Lounge.json", scene}, {"../outside.json", "{}"}}},
        {"nested escape", {{"scenes/../../outside.json", "{}"}}},
        {"absolute", {{"/etc/outside.json", "{}"}}},
        {"backslash", {{"scenes\\..\\x.json", "{}"}}},
        {"drive letter", {{"C:/x.json", "{}"}}},
        {"empty part", {{"scenes//Lounge.json", scene}}},
        {"link", {{"scenes/Lounge.json", scene}, {"text/link", "/etc/passwd", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.ClearLog();
        const auto path = Write("hostile.assetbundle", c.entries);
        EXPECT_FALSE(AssetBundle::LoadFromFile(path.string()));
        EXPECT_EQ(h.Messages(LogType::Error).size(), 1u);
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(h.dataPath().parent_path() / "outside.json"));
}

TEST_F(AssetBundleTest, RefusesMissingCorruptAndOversizedFiles) {
    const auto good = Standard();
    const std::string bytes = ReadFile(good);

    // A flipped byte inside a stored entry fails its checksum.
    std::string flipped = bytes;
    // The text can be found because the entry is stored uncompressed; the assert stops the test if
    // that changes. Turning hello into jello keeps the length, so only the content is wrong.
    const auto at = flipped.find("hello");
    ASSERT_NE(at, std::string::npos);
    flipped[at] = 'j';
    WriteFile(h.dataPath() / "flipped.assetbundle", flipped);
    WriteFile(h.dataPath() / "truncated.assetbundle", bytes.substr(0, bytes.size() / 2));
    WriteFile(h.dataPath() / "garbage.assetbundle", std::string(512, 'x'));
    std::vector<BundleEntry> many;
    // Counting up to and including kMaxEntries gives one entry more than the limit.
    for (std::size_t i = 0; i <= AssetBundle::kMaxEntries; ++i) many.push_back({"e/" + std::to_string(i), ""});
    Write("many.assetbundle", many);

    for (const char* file : {"missing.assetbundle", "flipped.assetbundle", "truncated.assetbundle",
                             "garbage.assetbundle", "many.assetbundle"}) {
        SCOPED_TRACE(file);
        h.ClearLog();
        EXPECT_FALSE(AssetBundle::LoadFromFile((h.dataPath() / file).string()));
        EXPECT_EQ(h.Messages(LogType::Error).size(), 1u);
        // The error must name the entry that failed, not just the bundle.
        if (std::string(file) == "flipped.assetbundle") {
            EXPECT_NE(h.Messages(LogType::Error)[0].find("cannot read entry 'text/notes.txt'"), std::string::npos)
                << h.Messages(LogType::Error)[0];
        }
        if (std::string(file) == "missing.assetbundle")
            h.ExpectLogged("Unable to open archive file: " + (h.dataPath() / file).string(), LogType::Error);
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Opening a bundle doesn't reject bad scene data; the failure comes when the scene is asked for.
// Broken.json is not JSON at all, while Odd.json parses but holds an array instead of an object.
TEST_F(AssetBundleTest, BadSceneDataIsLoggedNotBuilt) {
    auto bundle = AssetBundle::LoadFromFile(
        Write("bad.assetbundle", {{"scenes/Broken.json", "{not json"}, {"scenes/Odd.json", "[1,2]"}}).string());
    ASSERT_TRUE(bundle);
    SceneManager::LoadScene("Broken", LoadSceneMode::Additive);
    SceneManager::LoadScene("Odd", LoadSceneMode::Additive);
    h.StepFrames(1);
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken").IsValid());
    EXPECT_FALSE(SceneManager::GetSceneByName("Odd").IsValid());
    h.ExpectLogged("AssetBundle: bad JSON in '" + bundle->path() + "!/scenes/Broken.json'", LogType::Error);
}

}  // namespace
