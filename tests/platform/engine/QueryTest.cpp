/*
 * Checks component and object lookups on one small hierarchy: down through children, up through
 * parents, within a single object, across loaded scenes, and by name or path. The fixture builds
 * the tree anew for each test and puts a Tagged on every object it makes, so a result can be
 * compared as a list of object names, which covers both membership and order. Branch B is
 * inactive, and it is what separates the results of a plain search from those of a search that
 * includes inactive objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;

// Has no tie to Component, so a query for it must match components by an interface they implement.
struct ISpeaker {
    virtual ~ISpeaker() = default;
    virtual std::string Say() const = 0;
};

class Tagged : public Engine::Behaviour {};

class Speaker : public Engine::Behaviour, public ISpeaker {
public:
    explicit Speaker(std::string word) : m_word(std::move(word)) {}
    std::string Say() const override { return m_word; }

private:
    std::string m_word;
};

// T may be an interface with no name of its own, hence the cast to Component before asking for the
// object. Each item must really be a component, since the cast result is used directly.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& items) {
    std::vector<std::string> out;
    for (auto* c : items) out.push_back(dynamic_cast<const Engine::Component*>(c)->gameObject()->name());
    return out;
}

// R
// ├── A
// │   └── A1
// ├── B (inactive)
// │   └── B1
// └── C
class Queries : public ::testing::Test {
protected:
    Queries() {
        r = Make("R", nullptr);
        a = Make("A", r);
        a1 = Make("A1", a);
        b = Make("B", r);
        b1 = Make("B1", b);
        c = Make("C", r);
        // Only B itself is switched off. B1 stays active on its own account, so the tests on B1
        // cover inactivity that comes from a parent.
        b->SetActive(false);
    }
    GameObject* Make(const std::string& name, GameObject* parent) {
        auto* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->AddComponent<Tagged>();
        return go;
    }
    // As a member it is set up before the constructor body creates the first object.
    ZorvikTest::RuntimeHarness h;
    GameObject *r, *a, *a1, *b, *b1, *c;
};

TEST_F(Queries, ChildrenAreDepthFirstPreOrderSelfFirst) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(r->GetComponentsInChildren<Tagged>()), (V{"R", "A", "A1", "C"}));
    EXPECT_EQ(Names(r->GetComponentsInChildren<Tagged>(true)), (V{"R", "A", "A1", "B", "B1", "C"}));
    EXPECT_EQ(b->GetComponentInChildren<Tagged>(), nullptr) << "an inactive object hides its subtree";
    EXPECT_EQ(b->GetComponentInChildren<Tagged>(true)->gameObject(), b);
}

TEST_F(Queries, ParentsAreNearestFirst) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(a1->GetComponentsInParent<Tagged>()), (V{"A1", "A", "R"}));
    // B1 and B are left out, but the climb goes on past them to R. An inactive object does not end
    // the upward search as it ends the downward one.
    EXPECT_EQ(Names(b1->GetComponentsInParent<Tagged>()), (V{"R"})) << "inactive objects are skipped";
    EXPECT_EQ(Names(b1->GetComponentsInParent<Tagged>(true)), (V{"B1", "B", "R"}));
    EXPECT_EQ(a1->GetComponentInParent<Speaker>(), nullptr);
    a->AddComponent<Speaker>("hi");
    // A1 has no speaker, so the search climbs one level and finds the one just added to A.
    EXPECT_EQ(a1->GetComponentInParent<ISpeaker>()->Say(), "hi");
}

TEST_F(Queries, InterfacesMatchEveryImplementingComponent) {
    c->AddComponent<Speaker>("one");
    // Sits between the two speakers, so the interface query has to pass over it and still keep the
    // order of adding.
    c->AddComponent<Tagged>();
    c->AddComponent<Speaker>("two");
    const auto speakers = c->GetComponents<ISpeaker>();
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[0]->Say(), "one");
    EXPECT_EQ(speakers[1]->Say(), "two");
    EXPECT_EQ(c->GetComponent<ISpeaker>()->Say(), "one");
    EXPECT_EQ(c->GetComponent<Engine::Transform>(), c->transform()) << "the Transform is the first component";
    EXPECT_EQ(c->GetComponents<Engine::Component>().size(), 5u) << "Transform, Tagged and the three added";
}

TEST_F(Queries, FindObjectsOfTypeCoversLoadedScenesInHierarchyOrder) {
    using V = std::vector<std::string>;
    // Made before Other but listed after it below: kept objects follow those of the loaded scenes.
    auto* kept = Make("Kept", nullptr);
    Engine::Object::DontDestroyOnLoad(kept);
    const Engine::Scene second = Engine::SceneManager::CreateScene("Second");
    auto* other = GameObject::CreateInScene("Other", second);
    other->AddComponent<Tagged>();
    EXPECT_EQ(Names(Engine::Object::FindObjectsOfType<Tagged>()), (V{"R", "A", "A1", "C", "Other", "Kept"}));
    EXPECT_EQ(Names(Engine::Object::FindObjectsOfType<Tagged>(true)),
              (V{"R", "A", "A1", "B", "B1", "C", "Other", "Kept"}));
    EXPECT_EQ(Engine::Object::FindObjectOfType<Speaker>(), nullptr);
}

TEST_F(Queries, FindByNameAndPath) {
    GameObject::Create("A1");  // a root of the same name as a deeper object
    struct Case {
        const char* query;
        GameObject* active;     // GameObject::Find
        GameObject* inactive;   // GameObject::FindIncludingInactive
    };
    // The leading slash ties the search to roots, so this finds the new root, while plain "A1" in
    // the table gives the deeper object.
    const GameObject* rootA1 = GameObject::Find("/A1");
    ASSERT_NE(rootA1, nullptr);
    EXPECT_EQ(rootA1->transform()->parent(), nullptr);
    // Each row holds the query, the result among active objects and the result among all. B1 is
    // null in the middle column both by name and by full path, because B above it is inactive.
    const Case cases[] = {
        {"R", r, r},
        {"A1", a1, a1},  // pre-order across the scene: R's subtree comes first
        {"/R/A/A1", a1, a1},
        {"A/A1", a1, a1},
        {"/A", nullptr, nullptr},  // "/" looks at roots only
        {"B1", nullptr, b1},
        {"/R/B/B1", nullptr, b1},
        {"/R/X", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GameObject::Find(k.query), k.active) << k.query;
        EXPECT_EQ(GameObject::FindIncludingInactive(k.query), k.inactive) << k.query;
    }
}

}  // namespace
