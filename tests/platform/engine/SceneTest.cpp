/*
 * Checks how scenes load, replace one another, unload and abort, mostly through the exact order of
 * what happens. Probe components and scene event handlers write to one Journal, so object
 * callbacks and scene events can be compared as a single list. Each test declares the journal
 * before the RuntimeHarness, so the journal is destroyed after the harness and the references held
 * to it stay good. A Scene handle can outlive its scene and then answers as invalid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;
using Engine::LoadSceneMode;
using Engine::Ref;
using Engine::Scene;
using Engine::SceneManager;
using EngineTest::Journal;
using EngineTest::Only;
using EngineTest::Probe;

// Records scene events into the journal.
void Listen(Journal& j) {
    // The handlers keep a reference to the journal and their ids are dropped, so the journal must
    // live as long as they can be called.
    SceneManager::AddSceneLoaded([&j](Scene s, LoadSceneMode m) {
        j.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
    });
    SceneManager::AddSceneUnloaded([&j](Scene s) { j.push_back("unloaded " + s.name()); });
    SceneManager::AddActiveSceneChanged(
        [&j](Scene a, Scene b) { j.push_back("active " + a.name() + " -> " + b.name()); });
}

TEST(Scenes, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    GameObject::Create("Old")->AddComponent<Probe>(&j);
    auto* kept = GameObject::Create("Kept");
    kept->AddComponent<Probe>(&j);
    auto* keptChild = GameObject::Create("KeptChild", kept->transform());
    // KeptChild has a parent, so this call draws the warning expected next. The child changes
    // scene through the later call on Kept.
    Engine::Object::DontDestroyOnLoad(keptChild);
    h.ExpectLogged("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.",
                   Engine::LogType::Warning);
    Engine::Object::DontDestroyOnLoad(kept->GetComponent<Probe>());  // a component stands for its root
    EXPECT_EQ(keptChild->scene(), SceneManager::GetDontDestroyOnLoadScene()) << "the subtree moves with its root";
    Listen(j);
    // Drops the Awake and OnEnable entries of the setup; the emptiness check inside the build
    // callback relies on it.
    j.clear();

    const Scene level = h.LoadScene("Level", [&](Scene s) {
        auto* go = GameObject::CreateInScene("New", s);
        go->AddComponent<Probe>(&j);
        EXPECT_FALSE(s.isLoaded());
        EXPECT_TRUE(j.empty()) << "nothing wakes while the scene is built";
    });
    // The old scene goes completely before the new one becomes active, and the loaded event comes
    // last, after the new objects woke. The double space is the empty name of the scene already
    // unloaded. Kept writes nothing, as it is not in the replaced scene.
    EXPECT_EQ(j, (Journal{"Old.OnDisable", "Old.OnDestroy", "unloaded Untitled", "active  -> Level", "New.Awake",
                          "New.OnEnable", "loaded Level single"}));
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    // The DontDestroyOnLoad scene still holds Kept but is not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("/Kept/KeptChild"), nullptr);
    EXPECT_EQ(level.path(), "");
    EXPECT_EQ(level.rootCount(), 1);
    j.clear();
    h.StepFrames(1);
    // Start waits for the first frame after the load, unlike Awake and OnEnable.
    EXPECT_EQ(Only(j, "New.")[0], "New.Start");
}

TEST(Scenes, AdditiveScenesUnloadOnTheirOwn) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    const Scene first = SceneManager::GetActiveScene();
    Listen(j);
    const Scene extra = h.LoadScene("Extra", [&](Scene s) {
        GameObject::CreateInScene("E1", s)->AddComponent<Probe>(&j);
    }, LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::GetActiveScene(), first) << "an additive load does not change the active scene";
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1), extra);
    EXPECT_EQ(SceneManager::GetSceneByName("Extra"), extra);
    EXPECT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetDontDestroyOnLoadScene()));

    // New objects go to the active scene; MoveGameObjectToScene moves roots.
    auto* made = GameObject::Create("Made");
    EXPECT_EQ(made->scene(), extra);
    // Moves Made out of Extra so that it survives the unload below.
    SceneManager::MoveGameObjectToScene(made, first);
    EXPECT_EQ(made->scene(), first);

    j.clear();
    Engine::AsyncOperationPtr op = SceneManager::UnloadSceneAsync("Extra");
    ASSERT_NE(op, nullptr);
    // The unload is complete on return, so the journal can be compared without stepping a frame.
    EXPECT_TRUE(op->isDone());
    // The unloaded scene is gone by the time the active scene changes: no name.
    EXPECT_EQ(j, (Journal{"E1.OnDisable", "E1.OnDestroy", "unloaded Extra", "active  -> Untitled"}));
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(extra.rootCount(), 0);
    // A refused unload gives null instead of an operation: for the last loaded scene, the
    // persistent scene and a handle whose scene is gone.
    EXPECT_EQ(SceneManager::UnloadSceneAsync(first), nullptr) << "the last loaded scene stays";
    EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetDontDestroyOnLoadScene()), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync(extra), nullptr);
    EXPECT_NE(GameObject::Find("Made"), nullptr);
}

TEST(Scenes, AHandlerThatThrowsDoesNotStopTheOthers) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    const int id = SceneManager::AddSceneLoaded([](Scene, LoadSceneMode) { throw std::runtime_error("bad handler"); });
    SceneManager::AddSceneLoaded([&](Scene s, LoadSceneMode) { j.push_back(s.name()); });
    SceneManager::CreateScene("One");
    SceneManager::RemoveSceneLoaded(id);
    SceneManager::CreateScene("Two");
    EXPECT_EQ(j, (Journal{"One", "Two"}));
    // Creating One raised the exception; the handler was removed before Two, so the count stays at
    // 1.
    EXPECT_EQ(h.LogCount("bad handler", Engine::LogType::Exception), 1);
    EXPECT_FALSE(SceneManager::CreateScene("Two").IsValid()) << "scene names are unique";
}

TEST(Scenes, AbortedLoadLeavesNothingBehind) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto& scenes = h.runtime().Service<Engine::SceneRegistry>();
    // From here until the load ends, objects made in the scene are not woken. AbortLoad has to end
    // that state as well as discard the objects, or After would stay asleep below.
    const Scene s = scenes.BeginLoad("Broken");
    GameObject::CreateInScene("Half", s)->AddComponent<Probe>(&j);
    scenes.AbortLoad(s);
    EXPECT_FALSE(s.IsValid());
    EXPECT_TRUE(j.empty()) << "never woken, so no callbacks";
    // The batch is closed again: objects wake at once.
    GameObject::Create("After")->AddComponent<Probe>(&j);
    EXPECT_EQ(j, (Journal{"After.Awake", "After.OnEnable"}));
}

}  // namespace
