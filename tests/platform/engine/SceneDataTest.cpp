/*
 * Checks how JSON scene data turns into live objects with poses, layers, tags, component fields
 * and references. The fixture loads the Nested scene through the SceneLoader and runs one frame,
 * so its tests look at a finished tree. Probe components note when they woke and what they could
 * see, which shows that building and resolving references come before the first Awake, and every
 * Awake before the first Start. The last test feeds malformed input straight to the Builder,
 * inside a registry batch.
 */
#include <gtest/gtest.h>

#include "DataProbe.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"

// The strings are the names that scene data uses for the type and its fields, and log messages
// repeat them. Changing one means changing the data and the expected messages as well.
ZORVIK_REGISTER_COMPONENT(DataTest::Probe, "Test.Probe", Engine::Field("m_label", &DataTest::Probe::m_label),
                          Engine::Field("m_count", &DataTest::Probe::m_count),
                          Engine::Field("m_target", &DataTest::Probe::m_target),
                          Engine::Field("m_peer", &DataTest::Probe::m_peer),
                          Engine::Field("m_targets", &DataTest::Probe::m_targets));

namespace {

// The test types register as the program starts.
[[maybe_unused]] const bool kTestTypesRegistered = (Engine::RegisterComponentType<DataTest::Probe>(), true);

using DataTest::Probe;
using DataTest::World;
using Engine::GameObject;
using Engine::LogType;

// Searches inactive objects too, so it can reach Sleeper. Null means either that the path names
// nothing or that the object there has no Probe.
Probe* ProbeAt(const char* path) {
    GameObject* go = GameObject::FindIncludingInactive(path);
    return go ? go->GetComponent<Probe>() : nullptr;
}

class SceneDataNested : public ::testing::Test {
protected:
    // Load only asks for the scene, and the Tick builds it, so every test here starts in frame 1.
    // A failed ASSERT in SetUp keeps the test body from running on a missing scene.
    void SetUp() override {
        w.rt.Service<Engine::SceneLoader>().Load("Nested", Engine::LoadSceneMode::Single);
        w.Tick();
        ASSERT_TRUE(Engine::SceneManager::GetSceneByName("Nested").isLoaded());
    }
    World w;
};

TEST_F(SceneDataNested, BuildsTheTreeWithItsPosesLayersAndTags) {
    GameObject* root = GameObject::Find("/Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->localPosition(), Engine::Vector3(1, 2, 3));
    // Compared by angle with a small tolerance, because a rotation computed in floating point need
    // not match bit for bit.
    EXPECT_LT(Engine::Quaternion::Angle(root->transform()->localRotation(), Engine::Quaternion::Euler(0, 90, 0)),
              0.01f);
    GameObject* mid = GameObject::Find("/Root/Mid");
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->layer(), 5);
    EXPECT_EQ(mid->tag(), "Player");
    EXPECT_NE(GameObject::Find("/Root/Mid/Leaf"), nullptr);
    // Mid and Sleeper: an inactive child counts as well.
    EXPECT_EQ(root->transform()->childCount(), 2);
    auto roots = Engine::SceneManager::GetSceneByName("Nested").GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[1]->name(), "Other");
    EXPECT_EQ(GameObject::Find("/Root/Sleeper"), nullptr) << "inactive";
    ASSERT_NE(GameObject::FindIncludingInactive("/Root/Sleeper"), nullptr);
    EXPECT_FALSE(GameObject::FindIncludingInactive("/Root/Sleeper")->activeSelf());
}

TEST_F(SceneDataNested, WakesAfterTheWholeTreeIsBuiltAndReferencesResolved) {
    EXPECT_EQ(w.probes().awake, (std::vector<std::string>{"root", "mid", "leaf", "other", "broken"}))
        << "creation order; the inactive one waits";
    for (const char* path : {"/Root", "/Root/Mid", "/Root/Mid/Leaf"}) {
        SCOPED_TRACE(path);
        // The four are Root, Mid, Leaf and the inactive Sleeper. A smaller number would mean that
        // some Awake ran while the tree was still being built.
        EXPECT_EQ(ProbeAt(path)->treeSizeAtAwake, 4u) << "every object of the tree existed at the first Awake";
    }
    EXPECT_TRUE(ProbeAt("/Root")->targetSetAtAwake);
    EXPECT_TRUE(ProbeAt("/Other")->targetSetAtAwake) << "a reference into an earlier root";
    EXPECT_EQ(w.probes().start, std::vector<std::string>({"root", "mid", "leaf", "other", "broken"}))
        << "Start in the same frame, after every Awake";
}

TEST_F(SceneDataNested, ReferencesPointAtTheNamedObjectsAndComponents) {
    Probe* root = ProbeAt("/Root");
    EXPECT_EQ(root->m_target, GameObject::Find("/Root/Mid/Leaf"));
    ASSERT_EQ(root->m_targets.size(), 3u);
    EXPECT_EQ(root->m_targets[0], GameObject::Find("/Other")) << "a later root resolves too";
    EXPECT_EQ(root->m_targets[1], GameObject::Find("/Root/Mid"));
    // An entry without an object still takes its place, so the list keeps its three elements.
    EXPECT_FALSE(root->m_targets[2]);
    EXPECT_EQ(ProbeAt("/Root/Mid")->m_peer, root) << "component reference: the object's component of the type";
    EXPECT_EQ(ProbeAt("/Root/Sleeper")->m_target, GameObject::Find("/Root")) << "inactive objects resolve too";
}

TEST_F(SceneDataNested, InactiveObjectsWakeOnFirstActivation) {
    Probe* sleeper = ProbeAt("/Root/Sleeper");
    ASSERT_NE(sleeper, nullptr);
    // Here -1 means that Awake has not run yet.
    EXPECT_EQ(sleeper->awakeFrame, -1);
    w.Tick(2);
    // Awake runs within this call: the next line finds the entry without another Tick. The frame
    // is 3, one from SetUp and two from the Tick above.
    sleeper->gameObject()->SetActive(true);
    EXPECT_EQ(w.probes().awake.back(), "sleeper");
    EXPECT_EQ(sleeper->awakeFrame, 3);
}

TEST_F(SceneDataNested, MissingScriptsAndUnresolvedReferencesAreLoggedAndTheRestBuilds) {
    EXPECT_TRUE(w.WasLogged(
        LogType::Error, "The referenced script (Test.Missing) on this Behaviour (Game Object 'Broken') is missing!"));
    EXPECT_TRUE(
        w.WasLogged(LogType::Warning, "SceneData: reference '/Nowhere' of Test.Probe.m_target on 'Broken' not found"));
    Probe* broken = ProbeAt("/Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->m_target);
    // The missing script leaves no component behind, so only these two are counted.
    EXPECT_EQ(broken->gameObject()->componentCount(), 2) << "Transform and the probe";
}

TEST(SceneData, MalformedObjectsAreSkippedWithAnErrorAndDepthIsCapped) {
    World w;
    nlohmann::json deep = {{"name", "L0"}};
    nlohmann::json* at = &deep;
    // L0 and the names up to kMaxDepth + 9 form a chain of kMaxDepth + 10 objects, ten more than
    // the limit.
    for (int i = 1; i < Engine::SceneData::kMaxDepth + 10; ++i) {
        (*at)["children"] = nlohmann::json::array({{{"name", "L" + std::to_string(i)}}});
        // Steps down to the child just added, so the next pass nests one level deeper instead of
        // adding a sibling.
        at = &(*at)["children"][0];
    }
    // One entry that is no object at all, one object whose parts are nearly all wrong in some way,
    // and the chain that is too deep.
    const nlohmann::json objects = {
        42,
        {{"name", "Odd"},
         {"layer", 99},
         {"transform", {{"position", "here"}, {"scale", {2, 2, 2}}}},
         {"components", "none"},
         {"children", {7, {{"name", "Fine"}}}}},
        deep,
    };
    auto& registry = w.rt.Service<Engine::ObjectRegistry>();
    Engine::FieldReadContext ctx;
    Engine::SceneData::Builder builder(ctx);
    registry.BeginBatch();
    // All roots are built before any reference is resolved, since a reference may point into a
    // later root. The batch stays open across both steps.
    for (const auto& o : objects) builder.BuildRoot(o, Engine::SceneManager::GetActiveScene(), nullptr);
    builder.ResolveReferences();
    registry.EndBatch();

    // The entry 42 gives no root, which leaves Odd and L0.
    ASSERT_EQ(builder.roots().size(), 2u);
    GameObject* odd = builder.roots()[0];
    // Layer 99 is refused and the object stays on layer 0.
    EXPECT_EQ(odd->layer(), 0);
    EXPECT_EQ(odd->transform()->localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(odd->transform()->localScale(), Engine::Vector3(2, 2, 2)) << "the good parts of a pose still read";
    // The child given as 7 is dropped, and Fine after it is still built.
    EXPECT_EQ(odd->transform()->childCount(), 1);
    // The chain is cut at the limit and not thrown away: the first kMaxDepth objects remain.
    EXPECT_EQ(builder.roots()[1]->Subtree(true).size(), std::size_t(Engine::SceneData::kMaxDepth));
    for (const char* part : {"an object entry is not a JSON object", "layer of 'Odd'", "transform position of 'Odd'",
                             "\"components\" of 'Odd'", "a child of 'Odd'", "nest deeper than"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(w.LoggedContaining(LogType::Error, part));
    }
}

}  // namespace
