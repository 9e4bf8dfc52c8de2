/*
 * Checks loading scenes by name: single and additive loads, held activation, the order among
 * several loads, extra scene sources and failures. A load call that succeeds only queues the work;
 * a later w.Tick() builds the scene and fires the loaded event before the operation counts as
 * done. The fixture writes loaded and unloaded events into two lists, so the order across several
 * requests can be compared in one step. Frame numbers and the lists kept by the probes show in
 * which frame objects wake and start.
 */
#include <gtest/gtest.h>

#include "DataProbe.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"

namespace {

using DataTest::Probe;
using DataTest::World;
using Engine::AsyncOperationPtr;
using Engine::GameObject;
using Engine::LoadSceneMode;
using Engine::LogType;
using Engine::SceneManager;

// Compared as a whole message, so the wording must equal the loader's character for character.
std::string UnknownSceneError(const std::string& name) {
    return "Scene '" + name +
           "' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not "
           "been loaded.";
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // The World member already exists when this body runs, so the handlers are added to its
    // runtime. Loaded entries carry the mode, as in "First:additive"; unloaded ones are the bare
    // name.
    SceneLoaderTest() {
        SceneManager::AddSceneLoaded([this](Engine::Scene s, LoadSceneMode mode) {
            loaded.push_back(s.name() + (mode == LoadSceneMode::Single ? ":single" : ":additive"));
        });
        SceneManager::AddSceneUnloaded([this](Engine::Scene s) { unloaded.push_back(s.name()); });
    }
    Engine::SceneLoader& loader() { return w.rt.Service<Engine::SceneLoader>(); }

    World w;
    std::vector<std::string> loaded;
    std::vector<std::string> unloaded;
};

TEST_F(SceneLoaderTest, HeldActivationStopsAtPointNineUntilAllowed) {
    AsyncOperationPtr op = loader().LoadAsync("First", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Must be set before the first Tick, which would otherwise activate the scene.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    // One frame would be enough to reach 0.9; the others show that the load stays there.
    w.Tick(5);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("First").IsValid()) << "nothing built while held";
    EXPECT_TRUE(w.probes().awake.empty());
    EXPECT_TRUE(loaded.empty());

    op->allowSceneActivation = true;
    // Starts as true so that the check below also fails if the handler is never called.
    bool doneSeenByLoadedHandler = true;
    SceneManager::AddSceneLoaded([&](Engine::Scene, LoadSceneMode) { doneSeenByLoadedHandler = op->isDone(); });
    w.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(doneSeenByLoadedHandler) << "sceneLoaded fires before the operation is done";
    EXPECT_TRUE(SceneManager::GetSceneByName("First").isLoaded());
    EXPECT_EQ(w.probes().awake, std::vector<std::string>{"first"});
    EXPECT_EQ(w.probes().start, std::vector<std::string>{"first"}) << "started in the activation frame";
    EXPECT_EQ(loaded, std::vector<std::string>{"First:additive"});
    EXPECT_EQ(loader().pendingCount(), 0u);
}

TEST_F(SceneLoaderTest, SingleReplacesTheOtherScenesButNotTheKeptOne) {
    loader().Load("First", LoadSceneMode::Single);
    w.Tick();
    GameObject* keeper = GameObject::Create("Keeper");
    Engine::Object::DontDestroyOnLoad(keeper);
    // A Ref tests false once its object is destroyed, so it can still be asked after the scene is
    // gone, when a raw pointer could not.
    Engine::Ref<GameObject> firstRoot = GameObject::Find("/FirstRoot");
    ASSERT_TRUE(firstRoot);

    loader().Load("Second", LoadSceneMode::Additive);
    w.Tick();
    // First and Second. The kept object adds no scene to this count.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(firstRoot);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First") << "additive loads leave the active scene";

    auto op = loader().LoadAsync("Nested", LoadSceneMode::Single);
    w.Tick();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Nested");
    EXPECT_FALSE(firstRoot) << "objects of replaced scenes are destroyed";
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First:single", "Second:additive", "Nested:single"}));
    // Untitled is the scene that was there before any load, and the first Single load removed it.
    // Nested then replaced First and Second, in the order they were loaded.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Untitled", "First", "Second"}));
}

TEST_F(SceneLoaderTest, SynchronousLoadCompletesAtTheStartOfTheNextFrame) {
    std::int64_t loadedFrame = -1;
    SceneManager::AddSceneLoaded([&](Engine::Scene, LoadSceneMode) { loadedFrame = Engine::Time::frameCount(); });
    w.Tick(2);
    loader().Load("First", LoadSceneMode::Single);
    EXPECT_FALSE(SceneManager::GetSceneByName("First").IsValid()) << "not within the call";
    w.Tick();
    // The call came after two frames, so the scene is loaded in the third.
    EXPECT_EQ(loadedFrame, 3);
    ASSERT_NE(GameObject::Find("/FirstRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("/FirstRoot")->GetComponent<Probe>()->awakeFrame, 3);
    EXPECT_EQ(w.probes().start, std::vector<std::string>{"first"}) << "Start runs in the same frame";
}

TEST_F(SceneLoaderTest, SynchronousLoadsGoBeforeAsynchronousOnesInCallOrder) {
    // Asked for first and finished last: the two synchronous loads pass it and keep their own
    // order.
    auto op = loader().LoadAsync("Nested", LoadSceneMode::Additive);
    loader().Load("Second", LoadSceneMode::Additive);
    loader().Load("First", LoadSceneMode::Additive);
    w.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second:additive", "First:additive", "Nested:additive"}));
}

TEST_F(SceneLoaderTest, PriorityOrdersLoadsActivatingInTheSameFrame) {
    auto low = loader().LoadAsync("First", LoadSceneMode::Additive);
    auto high = loader().LoadAsync("Second", LoadSceneMode::Additive);
    auto mid = loader().LoadAsync("Nested", LoadSceneMode::Additive);
    // The largest 32-bit signed value, so the ordering has to hold at the very end of the range.
    high->priority = 2147483647;
    // Requested last, but a priority of 1 is enough to put it ahead of First, which keeps the
    // default.
    mid->priority = 1;
    w.Tick();
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second:additive", "Nested:additive", "First:additive"}));
}

TEST_F(SceneLoaderTest, AHeldLoadDoesNotHoldBackOthersAndGroupsActivateTogether) {
    auto a = loader().LoadAsync("First", LoadSceneMode::Additive);
    auto b = loader().LoadAsync("Second", LoadSceneMode::Additive);
    auto free = loader().LoadAsync("Nested", LoadSceneMode::Additive);
    a->allowSceneActivation = false;
    b->allowSceneActivation = false;
    w.Tick();
    EXPECT_TRUE(free->isDone());
    EXPECT_EQ(a->progress(), 0.9f);
    EXPECT_EQ(b->progress(), 0.9f) << "every held load reaches 0.9";
    // Both are released before the same Tick, so they activate in one frame, in the order they
    // were requested.
    a->allowSceneActivation = true;
    b->allowSceneActivation = true;
    w.Tick();
    EXPECT_TRUE(a->isDone());
    EXPECT_TRUE(b->isDone());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Nested:additive", "First:additive", "Second:additive"}));
}

TEST_F(SceneLoaderTest, UnknownScenesFailToStart) {
    // A scene name is not a path: climbing, absolute and empty names get the same error as an
    // unknown one.
    for (const std::string name : {"NoSuchScene", "../resources/scenes/First", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        // Cleared on each pass, so the exact list below holds just two errors for this name, one
        // from LoadAsync and one from Load.
        w.rt.Service<Engine::LogHub>().ClearCapture();
        EXPECT_EQ(loader().LoadAsync(name, LoadSceneMode::Additive), nullptr);
        loader().Load(name, LoadSceneMode::Single);
        EXPECT_EQ(w.Logged(LogType::Error),
                  (std::vector<std::string>{UnknownSceneError(name), UnknownSceneError(name)}));
        EXPECT_FALSE(loader().CanLoad(name));
    }
    // Gives a load that was queued in spite of the error the chance to run and be noticed.
    w.Tick();
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled") << "a failed Single load unloads nothing";
}

TEST_F(SceneLoaderTest, BadSceneFilesAreReportedWithTheirPath) {
    // The null comes from the call itself, so a broken file is found when the load is requested
    // and not in a later frame.
    EXPECT_EQ(loader().LoadAsync("Broken", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(w.LoggedContaining(LogType::Error, "SceneLoader: bad JSON in '"));
    // The path is checked by its end only, so the folder in front of it does not matter.
    EXPECT_TRUE(w.LoggedContaining(LogType::Error, "scenes/Broken.json'"));
    EXPECT_EQ(loader().LoadAsync("NotScene", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(w.WasLogged(LogType::Error, "SceneLoader: scene 'NotScene' is not scene data"));
    // A scene that exists but cannot be read must not be reported as unknown too.
    EXPECT_FALSE(w.WasLogged(LogType::Error, UnknownSceneError("Broken")));
}

TEST_F(SceneLoaderTest, AddedSourcesProvideScenesByName) {
    int asked = 0;
    // A source answers nullopt for names it does not provide. Otherwise it returns the scene data,
    // where "path" becomes the path of the scene and "objects" lists its roots.
    int id = loader().AddSource([&](const std::string& name) -> std::optional<nlohmann::json> {
        ++asked;
        if (name != "Packaged") return std::nullopt;
        return nlohmann::json{{"path", "packages/abc/Packaged.json"},
                              {"objects",
                               {{{"name", "FromPackage"},
                                 {"components", {{{"type", "Test.Probe"}, {"fields", {{"m_label", "packaged"}}}}}}}}}};
    });
    EXPECT_TRUE(loader().CanLoad("Packaged"));
    auto op = loader().LoadAsync("Packaged", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Synchronous, so it goes ahead of the Packaged load requested before it; the awake list below
    // shows "first" in front.
    loader().Load("First", LoadSceneMode::Additive);
    w.Tick();
    EXPECT_TRUE(op->isDone());
    Engine::Scene s = SceneManager::GetSceneByName("Packaged");
    ASSERT_TRUE(s.isLoaded());
    EXPECT_EQ(s.path(), "packages/abc/Packaged.json");
    EXPECT_EQ(SceneManager::GetSceneByName("First").path(), "scenes/First.json");
    EXPECT_EQ(w.probes().awake, (std::vector<std::string>{"first", "packaged"}));
    // The count so far depends on how often the calls above asked the source, so only the change
    // from here on is checked.
    const int askedBefore = asked;
    loader().LoadAsync("First", LoadSceneMode::Additive);
    EXPECT_EQ(asked, askedBefore) << "the built-in scenes come first";

    loader().RemoveSource(id);
    EXPECT_EQ(loader().LoadAsync("Packaged", LoadSceneMode::Additive), nullptr);
}

TEST_F(SceneLoaderTest, LoadsStartedWhileActivatingWaitForTheNextFrame) {
    AsyncOperationPtr second;
    SceneManager::AddSceneLoaded([&](Engine::Scene s, LoadSceneMode) {
        // The name check matters because Second fires this event as well. Without it, loading
        // Second would start yet another load and replace the operation being watched.
        if (s.name() == "First") second = loader().LoadAsync("Second", LoadSceneMode::Additive);
    });
    loader().Load("First", LoadSceneMode::Additive);
    w.Tick();
    // Set by the handler during the frame that just ran, and too late for that frame to carry it
    // out.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isDone());
    w.Tick();
    EXPECT_TRUE(second->isDone());
}

}  // namespace
