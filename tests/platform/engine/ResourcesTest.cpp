/*
 * Checks loading of text and template resources by path, at once or through requests, and the
 * reading of raw streaming assets. Each test makes its own World, which provides the runtime
 * behind the static calls and captures the log. Direct calls answer immediately, while requests
 * stay unfinished until a later w.Tick(). Failures come back as empty results, so the tests read
 * the log to tell a quiet miss from a refused path or bad JSON.
 */
#include <gtest/gtest.h>

#include "DataProbe.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"

namespace {

using DataTest::World;
using Engine::LogType;
using Engine::Resources;
using Engine::Template;
using Engine::TextAsset;

TEST(Resources, FindsFilesByPathWithoutExtensionAndByExactName) {
    World w;
    auto info = Resources::Load<TextAsset>("BuildInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "BuildInfo");
    EXPECT_EQ(info->text(), "version=2.13\nbuild=42\n");
    // Comparing shared pointers compares addresses, so this proves it is the same object and not
    // just equal text.
    EXPECT_EQ(Resources::Load<TextAsset>("BuildInfo"), info) << "one loaded copy serves every caller";

    auto gems = Resources::Load<TextAsset>("Data/hiddengems.json");
    ASSERT_TRUE(gems);
    EXPECT_EQ(gems->text(), R"([{"id": 1}, {"id": 2}])");
    // The slashes at the start, middle and end leave the parts "Data" and "hiddengems", and the
    // second one then matches by its stem.
    EXPECT_TRUE(Resources::Load<TextAsset>("/Data//hiddengems/")) << "empty path parts are skipped";

    // A template is not text, and text is not a template.
    auto preboot = Resources::Load<Template>("Preboot");
    ASSERT_TRUE(preboot);
    EXPECT_EQ(preboot->name(), "Preboot");
    EXPECT_EQ(preboot->data()["name"], "Preboot") << "a template's root takes the file's name";
    EXPECT_FALSE(Resources::Load<TextAsset>("Preboot"));
    EXPECT_FALSE(Resources::Load<Template>("BuildInfo"));
    // The untyped call returns the base asset, so a cast is needed to see which kind the file was
    // loaded as.
    EXPECT_TRUE(std::dynamic_pointer_cast<Template>(Resources::Load("Preboot")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TextAsset>(Resources::Load("Plain")))
        << "JSON that describes no object is text";
}

TEST(Resources, SharedStemGivesTheFileOfTheAskedType) {
    World w;
    auto text = Resources::Load<TextAsset>("Dup");
    auto tmpl = Resources::Load<Template>("Dup");
    ASSERT_TRUE(text);
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(text->text(), "text twin");
    // Untyped: the exact name is absent, so the files go in name order (.json first).
    EXPECT_EQ(Resources::Load("Dup"), std::static_pointer_cast<Engine::Asset>(tmpl));
}

TEST(Resources, MissingAndEscapingPathsGiveNothing) {
    World w;
    EXPECT_FALSE(Resources::Load("NoSuchThing"));
    EXPECT_FALSE(Resources::Load("Data/NoSuchThing"));
    EXPECT_FALSE(Resources::Load("NoSuchFolder/X"));
    EXPECT_FALSE(Resources::Load(""));
    // Has to come before the refused paths below, which do log warnings.
    EXPECT_TRUE(w.Logged(LogType::Warning).empty()) << "a missing resource is not worth a line";

    // secret.txt sits beside the resources folder.
    ASSERT_TRUE(std::filesystem::exists(DataTest::FixtureResources() / ".." / "secret.txt"));
    // The second path enters a folder before climbing out. The third never leaves the resources
    // folder and is refused all the same, so dot parts are turned away rather than resolved.
    for (const char* path : {"../secret", "Data/../../secret", "./BuildInfo"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load(path));
        EXPECT_TRUE(Resources::LoadAll(path).empty());
        EXPECT_TRUE(w.WasLogged(LogType::Warning, "Resources: refused path '" + std::string(path) + "'"));
    }
}

TEST(Resources, BadJsonIsReportedWithItsPath) {
    World w;
    EXPECT_FALSE(Resources::Load<Template>("Broken"));
    EXPECT_TRUE(w.LoggedContaining(LogType::Error, "Broken.json"));
    auto text = Resources::Load<TextAsset>("Broken");
    ASSERT_TRUE(text) << "still readable as text";
    // Removes the error from the template load above, so the next check can only be met by what
    // LoadJson logs.
    w.rt.Service<Engine::LogHub>().ClearCapture();
    EXPECT_FALSE(Resources::LoadJson("Broken"));
    EXPECT_TRUE(w.WasLogged(LogType::Error, "Resources: bad JSON in 'Broken'"));
}

TEST(Resources, LoadJsonGivesTemplatesAndParsedText) {
    World w;
    // This file loads as text, so its content is parsed for the call. Preboot below is a template,
    // and its data is what comes back.
    auto gems = Resources::LoadJson("Data/hiddengems.json");
    ASSERT_TRUE(gems);
    EXPECT_EQ((*gems)[1]["id"], 2);
    auto preboot = Resources::LoadJson("Preboot");
    ASSERT_TRUE(preboot);
    EXPECT_EQ((*preboot)["children"][0]["name"], "Audio");
    // A missing resource gives an empty result without an error, unlike the unparsable one in the
    // test before.
    EXPECT_FALSE(Resources::LoadJson("Nothing"));
    EXPECT_TRUE(w.Logged(LogType::Error).empty());
}

TEST(Resources, LoadAllWalksSubFoldersInPathOrderAndFiltersByType) {
    World w;
    std::vector<std::string> texts;
    for (const auto& a : Resources::LoadAll<TextAsset>("Data")) texts.push_back(a->text());
    // The order follows the paths and not the contents: sorted by text, the entry starting with
    // "[" would come first.
    EXPECT_EQ(texts, (std::vector<std::string>{"one", R"([{"id": 1}, {"id": 2}])", "two"}));
    EXPECT_TRUE(Resources::LoadAll<Template>("Data").empty());
    auto one = Resources::LoadAll<TextAsset>("Data/two");
    ASSERT_EQ(one.size(), 1u) << "a path naming a resource gives that one";
    EXPECT_EQ(one[0]->text(), "two");
    EXPECT_TRUE(Resources::LoadAll("Nowhere").empty());
    // The whole folder holds both kinds.
    auto everything = Resources::LoadAll("");
    // A lower bound, so adding a fixture file does not break the test.
    EXPECT_GE(everything.size(), 8u);
}

TEST(Resources, AsyncLoadsFinishInTheNextFrameInPriorityOrder) {
    World w;
    auto low = Resources::LoadAsync<TextAsset>("BuildInfo");
    auto high = Resources::LoadAsync<Template>("Preboot");
    auto missing = Resources::LoadAsync("NoSuchThing");
    // BuildInfo exists but is text, so the request has a file to find and still no asset of the
    // asked type.
    auto wrongType = Resources::LoadAsync<Template>("BuildInfo");
    // Set after both requests were made, and still in time: priorities count when the frame runs.
    // The request called low was made first and finishes second.
    high->priority = 5;
    std::vector<std::string> order;
    low->OnCompleted([&] { order.push_back("low"); });
    high->OnCompleted([&] { order.push_back("high"); });
    EXPECT_FALSE(low->isDone());
    EXPECT_FALSE(low->asset());

    w.Tick();
    ASSERT_TRUE(low->isDone());
    ASSERT_TRUE(high->isDone());
    EXPECT_EQ(order, (std::vector<std::string>{"high", "low"}));
    ASSERT_TRUE(low->assetAs<TextAsset>());
    EXPECT_EQ(low->assetAs<TextAsset>()->text(), "version=2.13\nbuild=42\n");
    EXPECT_TRUE(high->assetAs<Template>());
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
    EXPECT_EQ(missing->error(), "Resource 'NoSuchThing' not found");
    EXPECT_TRUE(wrongType->isDone());
    // A request of the wrong type finishes just as a missing one does, so isDone() alone does not
    // tell a caller that there is an asset.
    EXPECT_FALSE(wrongType->asset());

    // A request started by a completion callback waits for the next frame.
    Engine::ResourceRequestPtr chained;
    auto first = Resources::LoadAsync("BuildInfo");
    // Runs inside the next Tick, so chained is set when that Tick returns but has not been
    // processed yet.
    first->OnCompleted([&] { chained = Resources::LoadAsync("Dup"); });
    w.Tick();
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->isDone());
    w.Tick();
    EXPECT_TRUE(chained->isDone());
}

TEST(Resources, UnloadUnusedAssetsDropsOnlyUnheldAssets) {
    World w;
    auto held = Resources::Load<TextAsset>("BuildInfo");
    // The shared pointer returned by Load dies at the end of this statement and only a weak one is
    // kept, so the cache alone keeps the asset alive.
    std::weak_ptr<TextAsset> dropped = Resources::Load<TextAsset>("Disposable");
    EXPECT_FALSE(dropped.expired()) << "cached";
    // The request itself drops nothing; the assets go in the following frame.
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->isDone());
    w.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(dropped.expired());
    // A copy loaded again would have another address, so equality shows the held asset never left
    // the cache.
    EXPECT_EQ(Resources::Load<TextAsset>("BuildInfo"), held);
    EXPECT_TRUE(Resources::Load<TextAsset>("Disposable")) << "loads again after the drop";
}

TEST(Resources, StreamingAssetsAreReadByFilePathSyncAndAsync) {
    World w;
    auto bytes = Resources::ReadStreamingAsset("Template.db");
    ASSERT_TRUE(bytes);
    // The length is given because a plain literal would end at the first NUL: 6 letters, 4 escaped
    // bytes and 3 letters make 13.
    EXPECT_EQ(*bytes, std::string("SQLite\0\1\2\0end", 13)) << "bytes kept as they are, NULs included";
    EXPECT_FALSE(Resources::ReadStreamingAsset("Template")) << "the asset folder wants the file name";

    auto meta = Resources::ReadStreamingAssetAsync("Support/meta.json");
    auto missing = Resources::ReadStreamingAssetAsync("Support/none.json");
    // A refused path still gives a request object, so the caller learns of it from the empty asset
    // and not from a null request.
    auto escaping = Resources::ReadStreamingAssetAsync("../resources/BuildInfo.txt");
    EXPECT_FALSE(meta->isDone());
    w.Tick();
    ASSERT_TRUE(meta->isDone());
    ASSERT_TRUE(meta->assetAs<TextAsset>());
    auto parsed = nlohmann::json::parse(meta->assetAs<TextAsset>()->text());
    // The metadata value is a string that itself holds JSON, so it takes a second parse.
    EXPECT_EQ(nlohmann::json::parse(parsed["metadata"].get<std::string>())["k"], 1);
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
    EXPECT_FALSE(missing->error().empty());
    EXPECT_FALSE(escaping->asset());
    EXPECT_TRUE(w.WasLogged(LogType::Warning, "Resources: refused asset path '../resources/BuildInfo.txt'"));
}

}  // namespace
