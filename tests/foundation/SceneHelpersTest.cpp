/*
 * Exercises helpers for scene objects and their components: paths and names, template cloning,
 * searches, layers, delayed start, destruction callbacks, mesh bounds and dynamically loaded
 * resources. Most tests build a small hierarchy inside a runtime harness, call a helper, and step
 * frames where the work is deferred. The harness also captures the log, which is how failures that
 * are reported but not thrown are checked. The dynamic resource tests at the end use their own
 * fixture, which writes a temporary resources folder and starts the harness on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/BoundsExpander.h"
#include "foundation/ComponentExt.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DisableAfterDuration.h"
#include "foundation/DynamicResource.h"
#include "foundation/OnDestroyed.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "platform/render/LODGroup.h"
#include "platform/render/MeshFilter.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Zorvik::SceneObjectExt;

// An empty behaviour, used where a test needs some component to enable, disable, find or watch.
struct Probe : Engine::Behaviour {};

class SceneHelpersTest : public ::testing::Test {
protected:
    GameObject* Child(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(SceneHelpersTest, NamesAndPaths) {
    GameObject* root = GameObject::Create("Root");
    GameObject* b = Child("B", root);
    GameObject* c = Child("C", b);
    GameObject* other = GameObject::Create("Other");
    EXPECT_EQ(SceneObjectExt::QualifiedName(nullptr), "<null>");
    EXPECT_EQ(SceneObjectExt::QualifiedName(root), "/Root");
    EXPECT_EQ(SceneObjectExt::QualifiedName(c), "/Root/B/C");
    // The path starts below the given ancestor and does not contain its name. An object that is
    // not an ancestor gives nullopt.
    EXPECT_EQ(SceneObjectExt::PathRelativeTo(c, root), std::optional<std::string>("B/C"));
    EXPECT_EQ(SceneObjectExt::PathRelativeTo(c, other), std::nullopt);
    EXPECT_EQ(Zorvik::ComponentExt::QualifiedName(nullptr), "<null>");
    EXPECT_EQ(Zorvik::ComponentExt::QualifiedName(c->transform()), "/Root/B/C");
    // Destroying B takes its child C with it, so the reference made from C reads as null and
    // yields the same text as a null pointer.
    Engine::Object::DestroyImmediate(b);
    EXPECT_EQ(SceneObjectExt::QualifiedName(Engine::Ref<GameObject>(c)), "<null>");
}

TEST_F(SceneHelpersTest, CloneTemplateNamesAndPlacesTheClone) {
    GameObject* tmpl = GameObject::Create("Item");
    tmpl->transform()->SetPosition({1, 2, 3});
    tmpl->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    tmpl->transform()->SetLocalScale({2, 2, 2});
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({1, 1, 1});

    // The name is built from the template's name and the key, with the line break turned into a
    // space. The parent is shifted by 10, so equal world positions show that the clone was not
    // moved along with it.
    GameObject* clone = SceneObjectExt::CloneTemplate(tmpl, parent->transform(), "one\ntwo", false);
    EXPECT_EQ(clone->name(), "Item (one two)");
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_EQ(clone->transform()->position(), (Engine::Vector3{1, 2, 3}));
    EXPECT_EQ(clone->transform()->rotation(), Engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(clone->transform()->localScale(), (Engine::Vector3{2, 2, 2}));

    // An empty key gives the "(Clone)" suffix, the same as leaving the key out.
    GameObject* plain = SceneObjectExt::CloneTemplate(tmpl, nullptr, "", true);
    EXPECT_EQ(plain->name(), "Item (Clone)");
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(SceneObjectExt::CloneTemplate(tmpl, nullptr)->name(), "Item (Clone)");
}

TEST_F(SceneHelpersTest, PeersAndSearchIncludingInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = Child("A", root);
    GameObject* b = Child("B", root);
    GameObject* c = Child("C", root);
    b->SetActive(false);
    GameObject* deep = Child("Target", a);
    GameObject* hidden = Child("Hidden", b);
    GameObject* later = Child("Target", c);
    EXPECT_EQ(SceneObjectExt::GetPeers(b), (std::vector<GameObject*>{a, c}));
    // With false the active C is left out and the inactive B is returned; the default call above
    // returned the active A and C.
    EXPECT_EQ(SceneObjectExt::GetPeers(a, false), std::vector<GameObject*>{b});
    // A root object has no parent, so it has no peers.
    EXPECT_TRUE(SceneObjectExt::GetPeers(root).empty());
    // Two objects are called "Target", at the same depth; the one under the earlier sibling is
    // found first.
    EXPECT_EQ(SceneObjectExt::FindWithInactive(root, "Target"), deep);
    EXPECT_EQ(SceneObjectExt::FindWithInactive(root, "Hidden"), hidden);
    // The object the search starts from is not itself a candidate.
    EXPECT_EQ(SceneObjectExt::FindWithInactive(root, "Root"), nullptr);
    EXPECT_EQ(SceneObjectExt::FindWithInactive(c, "Target"), later);

    auto* probe = hidden->AddComponent<Probe>();
    // The probe's own object is active, but its parent B is not, and that is enough to hide it
    // from a search that skips inactive objects.
    EXPECT_EQ(SceneObjectExt::GetComponentInChildren<Probe>(root, false), nullptr);
    EXPECT_EQ(SceneObjectExt::GetComponentInChildren<Probe>(root, true), probe);
    SceneObjectExt::ChangeLayersRecursively(root->transform(), 5);
    EXPECT_EQ(hidden->layer(), 5);
}

TEST_F(SceneHelpersTest, SavedObjectsAcrossScenes) {
    GameObject* keep = GameObject::Create("Keep");
    Engine::Ref<GameObject> kept(keep);
    SceneObjectExt::KeepAcrossScenes(keep, true);
    SceneObjectExt::KeepAcrossScenes(keep, true);
    GameObject* quiet = GameObject::Create("Quiet");
    SceneObjectExt::KeepAcrossScenes(quiet, false);
    // Both objects move to the scene that survives loading, whichever flag was passed.
    EXPECT_EQ(keep->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(quiet->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(SceneObjectExt::GetSavedObjects().size(), 2u);
    SceneObjectExt::Destroy(keep);
    EXPECT_EQ(SceneObjectExt::GetSavedObjects().size(), 1u);  // only its first entry
    // Destruction is deferred, so a frame has to pass before the reference is expected to read as
    // null.
    h.StepFrames(1);
    EXPECT_FALSE(kept);
}

TEST_F(SceneHelpersTest, LoadAsyncCallsTheActionEvenWithoutAnAsset) {
    GameObject* go = GameObject::Create("Loader");
    int calls = 0;
    // Starts out non-null, so finding null later proves that the action itself was handed a null
    // asset.
    std::shared_ptr<Engine::Asset> got = std::make_shared<Engine::TextAsset>("x", "y");
    SceneObjectExt::LoadAsync(go, "No/Such/Thing", [&](std::shared_ptr<Engine::Asset> a) {
        ++calls;
        got = a;
    });
    // The request lives in a component on the loader object. That component is removed a frame
    // after the action has run, and the final count shows that the action ran once.
    EXPECT_NE(go->GetComponent<SceneObjectExt::LoadingObject>(), nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return calls > 0; }, 5));
    EXPECT_EQ(got, nullptr);
    h.ExpectLogged("Null request.asset in LoadingObject:No/Such/Thing", Engine::LogType::Log);
    h.StepFrames(1);
    EXPECT_EQ(go->GetComponent<SceneObjectExt::LoadingObject>(), nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneHelpersTest, OnMainThreadRunsAtTheNextDrain) {
    GameObject::Create("Pool")->AddComponent<Zorvik::BackgroundTasks>();
    bool ran = false;
    // The call queues the action even though it is made from the main thread, so callers cannot
    // rely on its effect before the next frame step.
    SceneObjectExt::OnMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    h.StepFrames(1);
    EXPECT_TRUE(ran);
}

// Starting the delay disables the behaviour, and two conditions must hold before it is enabled
// again: no scene load is active, and a library has a current experience. The test satisfies them
// one at a time, with frames stepped in between, to show that neither is enough alone.
TEST_F(SceneHelpersTest, DelayedStartWaitsForTheGateAndAnExperience) {
    using Zorvik::DelayStartExt;
    auto* off = GameObject::Create("Off")->AddComponent<Probe>();
    off->SetEnabled(false);
    DelayStartExt::DelayStartForSceneLoad(off);
    h.StepFrames(3);
    EXPECT_FALSE(off->enabled());  // a disabled behaviour is left alone

    DelayStartExt::SignalSceneLoadBegin();
    auto* b = GameObject::Create("Late")->AddComponent<Probe>();
    DelayStartExt::DelayStartForSceneLoad(b);
    EXPECT_FALSE(b->enabled());
    bool sawActive = false;
    // Records the load state as seen from inside the callback. It must still read active there,
    // because the handlers run before the completion call clears the flag.
    struct Listener {
        bool* saw;
        void OnDone() { *saw = Zorvik::DelayStartExt::sceneLoadActive(); }
    } listener{&sawActive};
    DelayStartExt::AddOnSubsceneLoadCompleted(Zorvik::MakeHandler(&listener, &Listener::OnDone));
    h.StepFrames(2);
    EXPECT_FALSE(b->enabled());
    DelayStartExt::SignalSceneLoadComplete();
    EXPECT_TRUE(sawActive);
    EXPECT_FALSE(DelayStartExt::sceneLoadActive());
    h.StepFrames(2);
    EXPECT_FALSE(b->enabled());  // no experience yet

    auto* library = GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    // The scene load has already completed, so setting an experience is the last condition, and
    // one frame later the behaviour is enabled.
    library->currentExperience = GameObject::Create("Exp")->AddComponent<Zorvik::Experience>();
    h.StepFrames(1);
    EXPECT_TRUE(b->enabled());

    // Completing twice, or beginning twice, logs a warning and nothing more; the calls are not
    // counted as nested pairs.
    DelayStartExt::SignalSceneLoadComplete();
    h.ExpectLogged("Scene load was already tagged inactive", Engine::LogType::Warning);
    DelayStartExt::SignalSceneLoadBegin();
    DelayStartExt::SignalSceneLoadBegin();
    h.ExpectLogged("Scene load was already tagged active", Engine::LogType::Warning);
    // The handler holds the address of a local listener, so it must be removed before the test
    // returns, and before the next completion signal.
    DelayStartExt::RemoveOnSubsceneLoadCompleted(Zorvik::MakeHandler(&listener, &Listener::OnDone));

    // Once the library is gone no experience is current.
    DelayStartExt::SignalSceneLoadComplete();
    Engine::Object::DestroyImmediate(library->gameObject());
    auto* after = GameObject::Create("After")->AddComponent<Probe>();
    DelayStartExt::DelayStartForSceneLoad(after);
    h.StepFrames(3);
    EXPECT_FALSE(after->enabled());
}

TEST_F(SceneHelpersTest, DelayedStartForFramesAndDeactivation) {
    using Zorvik::DelayStartExt;
    auto* now = GameObject::Create("Now")->AddComponent<Probe>();
    // Zero frames means no wait, so the behaviour is enabled as soon as the call returns.
    DelayStartExt::DelayStartForFrames(now, 0);
    EXPECT_TRUE(now->enabled());
    auto* two = GameObject::Create("Two")->AddComponent<Probe>();
    DelayStartExt::DelayStartForFrames(two, 2);
    h.StepFrames(1);
    EXPECT_FALSE(two->enabled());
    h.StepFrames(1);
    EXPECT_TRUE(two->enabled());
    auto* stopped = GameObject::Create("Stopped")->AddComponent<Probe>();
    DelayStartExt::DelayStartForFrames(stopped, 1);
    // The waiting task ends when its object is deactivated and does not resume on reactivation, so
    // the behaviour keeps the disabled state the delay gave it.
    stopped->gameObject()->SetActive(false);
    h.StepFrames(2);
    stopped->gameObject()->SetActive(true);
    h.StepFrames(2);
    EXPECT_FALSE(stopped->enabled());  // its task stopped with the deactivation
}

// Handlers for the object and for one of its components are kept in a single OnDestroyed component
// and run in the order they were added. The exception from the fourth is logged, and the fifth
// does not run.
TEST_F(SceneHelpersTest, OnDestroyedRunsHandlesInOrderUntilOneThrows) {
    using Zorvik::OnDestroyed;
    GameObject* go = GameObject::Create("Watched");
    auto* probe = go->AddComponent<Probe>();
    std::vector<std::string> ran;
    OnDestroyed::SceneObject(go, [&](GameObject* g) { ran.push_back("first:" + g->name()); });
    auto removed = OnDestroyed::SceneObject(go, [&](GameObject*) { ran.push_back("removed"); });
    OnDestroyed::Component<Probe>(probe, [&](Probe* p) { ran.push_back(std::string("component:") + (p == probe ? "same" : "other")); });
    OnDestroyed::SceneObject(go, [&](GameObject*) { throw std::runtime_error("handler failed"); });
    OnDestroyed::SceneObject(go, [&](GameObject*) { ran.push_back("after-throw"); });
    EXPECT_EQ(go->GetComponents<OnDestroyed>().size(), 1u);
    OnDestroyed::Remove(go, removed);
    // Removing from a null object is accepted and has no effect.
    OnDestroyed::Remove(static_cast<GameObject*>(nullptr), removed);
    Engine::Object::DestroyImmediate(go);
    EXPECT_EQ(ran, (std::vector<std::string>{"first:Watched", "component:same"}));
    EXPECT_EQ(h.Messages(Engine::LogType::Exception).size(), 1u);
}

TEST_F(SceneHelpersTest, DisableAfterDurationCountsFromEachEnable) {
    // Uses up the first frame, which carries no frame time, so that the following steps count in
    // full.
    h.StepFrames(1);
    auto* d = GameObject::Create("Toast")->AddComponent<Zorvik::DisableAfterDuration>();
    d->OffTimeInSeconds = 1;
    // The component was already enabled when it was added, before the time was set, so it is
    // switched off and on to start counting with 1 second. Four frames of 0.2 make 0.8 s and the
    // object is still active; two more make 1.2 s and it is off.
    d->SetEnabled(false);
    d->SetEnabled(true);  // restarts the countdown with the new time
    h.StepFrames(4, 0.2);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    h.StepFrames(2, 0.2);
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(SceneHelpersTest, LayersByName) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = Child("Child", root);
    GameObject* grandchild = Child("Grandchild", child);
    EXPECT_EQ(SceneObjectExt::LayerName(root), "Default");
    root->SetLayer(8);
    EXPECT_EQ(SceneObjectExt::LayerName(root), "Environment");  // the app's layer, from the resource "Layers"
    root->SetLayer(3);
    // A layer without a name gives an empty string, and so does a null object, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(SceneObjectExt::LayerName(root), "");
    EXPECT_EQ(SceneObjectExt::LayerName(nullptr), "");

    SceneObjectExt::ChangeLayersRecursively(root->transform(), "UI");
    for (GameObject* g : {root, child, grandchild}) EXPECT_EQ(SceneObjectExt::LayerName(g), "UI");
    h.ClearLog();
    SceneObjectExt::ChangeLayersRecursively(child->transform(), "No Such Layer");
    // The unknown name leaves the layers as they were; 5 is the "UI" layer set just before.
    EXPECT_EQ(grandchild->layer(), 5);
    h.ExpectLogged("ChangeLayersRecursively: no layer is named 'No Such Layer'", Engine::LogType::Error);
}

TEST_F(SceneHelpersTest, BoundsExpanderGrowsEachSharedMeshOnceAndRevertsTheTotal) {
    // The second argument is the full size, so mesh A has extents of 1 on each axis and mesh B of
    // 0.5.
    auto a = std::make_shared<Engine::Mesh>("A", Engine::Bounds(Engine::Vector3(0, 1, 0), Engine::Vector3(2, 2, 2)));
    auto b = std::make_shared<Engine::Mesh>("B", Engine::Bounds(Engine::Vector3::zero, Engine::Vector3(1, 1, 1)));
    GameObject* root = GameObject::Create("Rock");
    auto* group = root->AddComponent<Engine::LODGroup>();
    // A1 and A2 share one mesh. Expanding it for each filter would add the extension twice and
    // give an x extent of 3 after the first step.
    for (auto [name, mesh] : {std::pair{"A1", a}, std::pair{"A2", a}, std::pair{"B", b}})
        Child(name, root)->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
    root->transform()->Find("B")->gameObject()->SetActive(false);  // inactive ones count too
    auto* expander = root->AddComponent<Zorvik::BoundsExpander>();
    // Added to the extents, which are half sizes, so an x extension of 1 makes a mesh 2 wider
    // overall.
    expander->boundsExtension = Engine::Vector3(1, 0, 0.5f);
    expander->doAtStart = true;

    h.StepFrames(1);
    EXPECT_EQ(a->bounds.extents, Engine::Vector3(2, 1, 1.5f));
    EXPECT_EQ(a->bounds.center, Engine::Vector3(0, 1, 0));
    EXPECT_EQ(b->bounds.extents, Engine::Vector3(1.5f, 0.5f, 1));
    EXPECT_EQ(h.LogCount("Mesh A bounds (1.0, 1.0, 1.0) -> (2.0, 1.0, 1.5)"), 1) << "once per shared mesh";
    h.ExpectLogged("Mesh B bounds (0.5, 0.5, 0.5) -> (1.5, 0.5, 1.0)");
    EXPECT_EQ(expander->totalExtension, Engine::Vector3(1, 0, 0.5f));
    // Mesh A now spans 2 to each side on x, a width of 4, which is the longest edge of the
    // combined bounds.
    EXPECT_FLOAT_EQ(group->size, 4);  // the LOD region follows the meshes
    EXPECT_EQ(group->localReferencePoint, Engine::Vector3(0, 0.75f, 0));  // A over y 0..2, B over -0.5..0.5

    // Setting this flag asks for one expansion. Two frames are stepped to show that it is not
    // repeated: x goes from 2 to 3, and a second pass would have made it 4.
    expander->doBounds = true;
    h.StepFrames(2);  // one step, then the flag is clear
    EXPECT_EQ(a->bounds.extents, Engine::Vector3(3, 1, 2));
    EXPECT_FALSE(expander->doBounds);
    EXPECT_FLOAT_EQ(group->size, 6);

    // Takes off the accumulated total, not just one step. After two expansions that is (2, 0, 1),
    // so A returns from (3, 1, 2) to (1, 1, 1) and the total is reset to zero.
    expander->revertBounds = true;
    h.StepFrames(2);
    EXPECT_EQ(a->bounds.extents, Engine::Vector3(1, 1, 1));
    EXPECT_EQ(b->bounds.extents, Engine::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(expander->totalExtension, Engine::Vector3::zero);
    EXPECT_FALSE(expander->revertBounds);
    // The combined height runs from -0.5 to 2, so 2.5 exceeds the width of 2.
    EXPECT_FLOAT_EQ(group->size, 2.5f);  // now the height is the largest edge
}

// --- Dynamic resources, over a resources folder of the test's own ---

class DynamicResourceTest : public ::testing::Test {
protected:
    // The process id and a counter go into the folder name, so tests running in parallel processes
    // or one after another do not share files.
    static std::filesystem::path MakeResources() {
        static int counter = 0;
        const auto root = std::filesystem::temp_directory_path() /
                          ("zorvik-dynres-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root / "Avatars/Hair");
        std::filesystem::create_directories(root / "Avatars/Hair_stubs");
        std::ofstream(root / "Avatars/Hair/Short.txt") << "short hair";
        std::ofstream(root / "Avatars/Hair/Long.txt") << "long hair";
        // Long gets a stub in the sibling "_stubs" folder that names the real resource; Short has
        // none. The lookup through a stub below depends on this file.
        std::ofstream(root / "Avatars/Hair_stubs/Long.json")
            << R"({"components": [{"type": "Zorvik.AssetReferenceStub",
                                   "fields": {"assetRef": {"resource": "Avatars/Hair/Long"}}}]})";
        return root;
    }
    ~DynamicResourceTest() override {
        // The overload taking an error code is used so that a failed cleanup does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    static std::string Text(const std::shared_ptr<Engine::Asset>& a) {
        auto t = std::dynamic_pointer_cast<Engine::TextAsset>(a);
        return t ? t->text() : "<none>";
    }

    // Must be declared before the harness: members are initialised in declaration order, and the
    // harness takes this path.
    std::filesystem::path root = MakeResources();
    ZorvikTest::RuntimeHarness h{{.name = "dynres", .resourcesPath = root}};
};

TEST_F(DynamicResourceTest, GetsKeepsAndNames) {
    Zorvik::DynamicResource strong("Avatars/Hair/Short");
    EXPECT_EQ(strong.getResourceName(), "Short");
    EXPECT_EQ(Zorvik::DynamicResource("NoSlash").getResourceName(), "NoSlash");
    EXPECT_FALSE(strong.loaded());
    EXPECT_EQ(Text(strong.get<Engine::TextAsset>()), "short hair");
    EXPECT_TRUE(strong.loaded());
    // free drops the loaded asset but keeps the path, so the resource is not empty and could be
    // loaded again; clear forgets the path too, and get then returns null.
    strong.free();
    EXPECT_FALSE(strong.loaded());
    EXPECT_FALSE(strong.empty());
    strong.clear();
    EXPECT_TRUE(strong.empty());
    EXPECT_EQ(strong.get(), nullptr);

    // The true argument makes the resource weak: get returns the asset without keeping it, so
    // loaded stays false. A prefetched copy is handed out by the first get and then released, and
    // the second get reads the file, as the two different texts show.
    Zorvik::DynamicResource weak("Avatars/Hair/Short", true);
    weak.m_prefetched = std::make_shared<Engine::TextAsset>("Short", "prefetched");
    EXPECT_EQ(Text(weak.get<Engine::TextAsset>()), "prefetched");
    EXPECT_EQ(Text(weak.get<Engine::TextAsset>()), "short hair");  // the copy served once
    EXPECT_FALSE(weak.loaded());

    Zorvik::DynamicResource set("Avatars/Hair", true);
    // The weak resource finds the named asset in its folder without a library. The strong one
    // below goes through the stub and needs a living ExperienceLibrary to read it, so it returns
    // null before the library exists and again after it is destroyed.
    EXPECT_EQ(Text(set.getNamed<Engine::TextAsset>("Long")), "long hair");
    EXPECT_EQ(set.getNamed<Engine::TextAsset>(), nullptr);
    h.ExpectLogged("Dynamic Resource - resource name not specified!", Engine::LogType::Error);
    Zorvik::DynamicResource stubbed("Avatars/Hair");
    EXPECT_EQ(stubbed.getNamed<Engine::TextAsset>("Long"), nullptr) << "no library to read the stub";
    auto* library = GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    EXPECT_EQ(Text(stubbed.getNamed<Engine::TextAsset>("Long")), "long hair");  // through the stub
    EXPECT_EQ(stubbed.getNamed<Engine::TextAsset>("Missing"), nullptr);
    Engine::Object::DestroyImmediate(library->gameObject());
    EXPECT_EQ(stubbed.getNamed<Engine::TextAsset>("Long"), nullptr) << "the library took its reader with it";
}

// The database keeps a queue of prefetches and works through it one entry at a time. Where the
// result goes depends on the resource: a weak one receives it in m_prefetched, a strong one in
// m_resource.
TEST_F(DynamicResourceTest, PrefetchLoadsOneAtATimeIntoTheRightField) {
    auto* db = GameObject::Create("Database")->AddComponent<Zorvik::AvatarCustomizationDatabase>();
    Zorvik::DynamicResource weak("Avatars/Hair/Short", true);
    Zorvik::DynamicResource strong("Avatars/Hair");
    strong.m_name = "Long";
    EXPECT_EQ(weak.prefetch<Engine::TextAsset>(), &weak);
    weak.prefetch<Engine::TextAsset>();  // already queued
    strong.prefetch<Engine::TextAsset>();
    // Three calls but two entries, because queuing the same resource again adds nothing.
    EXPECT_EQ(db->prefetchQueueLength(), 2u);
    Zorvik::DynamicResource empty;
    EXPECT_EQ(empty.prefetch(), nullptr);
    db->prefetchResource(empty);
    EXPECT_EQ(h.Messages(Engine::LogType::Error).size(), 1u);
    // Finding the text at position 0 makes this a test of how the message begins, whatever follows
    // it.
    EXPECT_EQ(h.Messages(Engine::LogType::Error)[0].rfind("Trying to prefetch an empty resource!", 0), 0u);

    // The database's own start-up prefetches queue behind these two.
    ASSERT_TRUE(h.RunUntil([&] { return weak.m_prefetched != nullptr; }, 10));
    EXPECT_EQ(Text(weak.m_prefetched), "short hair");
    EXPECT_EQ(weak.m_resource, nullptr);
    // Weak was queued first and has just arrived, so strong must still be waiting.
    EXPECT_FALSE(strong.loaded());
    // A moved resource still receives its prefetch.
    Zorvik::DynamicResource moved = std::move(strong);
    ASSERT_TRUE(h.RunUntil([&] { return moved.m_resource != nullptr; }, 10));
    EXPECT_EQ(Text(moved.m_resource), "long hair");
    // Lets the queue run empty first, so that the last check concerns just the entry added below.
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 20));

    // One destroyed before its load is simply dropped.
    {
        // Goes out of scope while its prefetch is still queued. The queue must get past that entry
        // and reach zero without writing to the destroyed object.
        Zorvik::DynamicResource gone("Avatars/Hair/Short", true);
        gone.prefetch<Engine::TextAsset>();
    }
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 10));
}

}  // namespace
