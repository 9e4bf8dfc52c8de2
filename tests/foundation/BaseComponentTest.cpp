#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Zorvik::BaseComponent;

struct IProbe {
    virtual ~IProbe() = default;
};
struct Plain : BaseComponent {};
struct ProbeA : BaseComponent, IProbe {};
struct ProbeB : BaseComponent, IProbe {};

GameObject* Child(GameObject* parent, const char* name) { return GameObject::Create(name, parent->transform()); }

std::vector<std::string> Names(const std::vector<Engine::Transform*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->gameObject()->name());
    return out;
}

TEST(BaseComponent, QualifiedNameHasOneLevelPerAncestor) {
    ZorvikTest::RuntimeHarness h;
    auto* root = GameObject::Create("Root");
    auto* child = Child(root, "Child");
    auto* grand = Child(child, "Grand Child");
    EXPECT_EQ(BaseComponent::QualifiedName(root), "/Root");
    EXPECT_EQ(BaseComponent::QualifiedName(child), "/Root/Child");
    EXPECT_EQ(grand->AddComponent<Plain>()->QualifiedName(), "/Root/Child/Grand Child");
    EXPECT_EQ(BaseComponent::QualifiedName(nullptr), "");
}

TEST(BaseComponent, ChildLookupByName) {
    ZorvikTest::RuntimeHarness h;
    // Root
    //   First
    //     Deep
    //       Target   (grandchild of First: found first, depth first)
    //   Target       (direct child, second)
    //   Other
    //     Leaf
    auto* root = GameObject::Create("Root");
    auto* first = Child(root, "First");
    auto* deepTarget = Child(Child(first, "Deep"), "Target");
    auto* directTarget = Child(root, "Target");
    Child(Child(root, "Other"), "Leaf");

    EXPECT_EQ(BaseComponent::GetChildNamedRecurse(root, "Target"), deepTarget);
    EXPECT_EQ(BaseComponent::GetChildNamed("Target", root), directTarget);
    EXPECT_EQ(root->AddComponent<Plain>()->GetChildNamed("Target"), directTarget);
    EXPECT_EQ(BaseComponent::GetChildNamed("Deep", root), nullptr);  // not a direct child
    EXPECT_EQ(BaseComponent::GetChildNamedRecurse(root, "Leaf")->name(), "Leaf");
    EXPECT_EQ(BaseComponent::GetChildNamedRecurse(root, "target"), nullptr);  // exact comparison
    EXPECT_EQ(BaseComponent::GetChildNamedRecurse(root, "Root"), nullptr);    // the object itself is not a child
    EXPECT_EQ(BaseComponent::GetChildNamedRecurse(nullptr, "Target"), nullptr);

    EXPECT_EQ(Names(BaseComponent::GetChildrenRecurse(root->transform())),
              (std::vector<std::string>{"First", "Deep", "Target", "Target", "Other", "Leaf"}));
    EXPECT_EQ(Names(first->AddComponent<Plain>()->GetChildrenRecurse()), (std::vector<std::string>{"Deep", "Target"}));
}

TEST(BaseComponent, InterfaceSearchInASubtree) {
    ZorvikTest::RuntimeHarness h;
    auto* root = GameObject::Create("Root");
    auto* host = root->AddComponent<Plain>();
    auto* both = Child(root, "Both");
    auto* a = both->AddComponent<ProbeA>();
    auto* b = both->AddComponent<ProbeB>();
    auto* hidden = Child(root, "Hidden");
    hidden->AddComponent<ProbeA>();
    hidden->SetActive(false);
    auto* later = Child(root, "Later");
    auto* c = later->AddComponent<ProbeB>();

    // Two implementing components on one object, found through both of its
    // behaviours: each is listed once, in discovery order; the inactive
    // subtree is left out.
    EXPECT_EQ(BaseComponent::FindChildObjectsOfInterface<IProbe>(root), (std::vector<IProbe*>{a, b, c}));
    EXPECT_EQ(host->FindChildObjectsOfInterface<IProbe>(), (std::vector<IProbe*>{a, b, c}));
    EXPECT_EQ(host->FindChildObjectOfInterface<IProbe>(), a);
    EXPECT_EQ(BaseComponent::FindChildObjectOfInterface<IProbe>(later), c);
    EXPECT_EQ(host->GetInterfaceComponent<IProbe>(), nullptr);
    EXPECT_EQ(a->GetInterfaceComponent<IProbe>(), a);

    EXPECT_TRUE(BaseComponent::FindChildObjectsOfInterface<IProbe>(nullptr).empty());
    EXPECT_EQ(BaseComponent::FindChildObjectOfInterface<IProbe>(nullptr), nullptr);
    Engine::Ref<GameObject> gone(both);
    Engine::Object::DestroyImmediate(both);
    EXPECT_TRUE(BaseComponent::FindChildObjectsOfInterface<IProbe>(gone).empty());
    h.ExpectNoErrors();
}

TEST(BaseComponent, InterfaceSearchOverAllLoadedScenes) {
    ZorvikTest::RuntimeHarness h;
    ProbeA* inFirst = nullptr;
    ProbeB* inSecond = nullptr;
    h.LoadScene("First", [&](Engine::Scene s) {
        auto* go = GameObject::CreateInScene("A", s);
        inFirst = go->AddComponent<ProbeA>();
        go->AddComponent<Plain>();  // a second behaviour of the same object adds nothing new
    });
    h.LoadScene(
        "Second",
        [&](Engine::Scene s) {
            inSecond = GameObject::CreateInScene("B", s)->AddComponent<ProbeB>();
            auto* off = GameObject::CreateInScene("Off", s);
            off->AddComponent<ProbeA>();
            off->SetActive(false);
        },
        Engine::LoadSceneMode::Additive);
    EXPECT_EQ(BaseComponent::FindObjectsOfInterface<IProbe>(), (std::vector<IProbe*>{inFirst, inSecond}));
}

TEST(BaseComponent, SortsByObjectNameInCultureOrder) {
    ZorvikTest::RuntimeHarness h;
    const std::vector<std::string> given = {"beta", "Alpha", "alpha", "_tmp", "10", "2", "ALPHA", "alphabet", "B"};
    const std::vector<std::string> sorted = {"_tmp", "10", "2", "alpha", "Alpha", "ALPHA", "alphabet", "B", "beta"};
    std::vector<Plain*> components;
    for (const auto& name : given) components.push_back(GameObject::Create(name)->AddComponent<Plain>());
    components.insert(components.begin() + 2, nullptr);
    BaseComponent::SortComponentsByName(components);
    ASSERT_EQ(components.back(), nullptr);
    components.pop_back();
    std::vector<std::string> names;
    for (auto* c : components) names.push_back(c->gameObject()->name());
    EXPECT_EQ(names, sorted);
}

}  // namespace
