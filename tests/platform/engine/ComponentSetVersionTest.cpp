#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;
using Engine::Object;
using EngineTest::Quiet;

// A component that is not a behaviour.
class Plain : public Engine::Component {};

std::uint64_t VersionOf(const GameObject* go) {
    return Engine::Runtime::Get().Service<Engine::ObjectRegistry>().componentSetVersion(go);
}

// The version moves exactly when the object's list of components changes:
// not for enabling, activation or a destroy still pending, nor for changes
// to another object (the one case where it moves only once the frame ends is
// a deferred destroy).
TEST(ComponentSetVersion, ChangesWithTheComponentListAndNothingElse) {
    ZorvikTest::RuntimeHarness h;
    struct World {
        GameObject* go;
        GameObject* other;
        Quiet* quiet;
        Plain* plain;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> act;
        bool changes;
    };
    const std::vector<Case> cases = {
        {"behaviour added", [](World& w) { w.go->AddComponent<Quiet>(); }, true},
        {"plain component added", [](World& w) { w.go->AddComponent<Plain>(); }, true},
        {"behaviour disabled", [](World& w) { w.quiet->SetEnabled(false); }, false},
        {"behaviour enabled", [](World& w) { w.quiet->SetEnabled(true); }, false},
        {"object deactivated", [](World& w) { w.go->SetActive(false); }, false},
        {"object activated", [](World& w) { w.go->SetActive(true); }, false},
        {"moved under another object", [](World& w) { w.go->transform()->SetParent(w.other->transform(), true); },
         false},
        {"component added to another object", [](World& w) { w.other->AddComponent<Quiet>(); }, false},
        {"deferred destroy, frame not over", [](World& w) { Object::Destroy(w.plain); }, false},
        {"destroy of a Transform refused", [](World& w) { Object::DestroyImmediate(w.go->transform()); }, false},
        {"behaviour destroyed at once", [](World& w) { Object::DestroyImmediate(w.quiet); }, true},
    };
    World w{GameObject::Create("Go"), GameObject::Create("Other"), nullptr, nullptr};
    w.quiet = w.go->AddComponent<Quiet>();
    w.plain = w.go->AddComponent<Plain>();
    for (const Case& c : cases) {
        const std::uint64_t before = VersionOf(w.go);
        c.act(w);
        if (c.changes)
            EXPECT_NE(VersionOf(w.go), before) << c.what;
        else
            EXPECT_EQ(VersionOf(w.go), before) << c.what;
    }
    // The pending destroy of `plain` takes effect at the end of the frame.
    const std::uint64_t beforeFrame = VersionOf(w.go);
    const int countBefore = w.go->componentCount();
    h.StepFrames(1);
    EXPECT_NE(VersionOf(w.go), beforeFrame) << "deferred destroy done";
    EXPECT_EQ(w.go->componentCount(), countBefore - 1);
}

// Objects that take over the registry place of destroyed ones never show a
// version any earlier object had: a look-up kept against an old version is
// never taken for the new object's.
TEST(ComponentSetVersion, NeverRepeatsAcrossObjectsThatReuseAPlace) {
    ZorvikTest::RuntimeHarness h;
    std::set<std::uint64_t> seen;
    auto& objects = h.runtime().Service<Engine::ObjectRegistry>();
    for (int round = 0; round < 4; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 3; ++i) {
            GameObject* go = GameObject::Create("Go" + std::to_string(i));
            EXPECT_TRUE(seen.insert(VersionOf(go)).second) << "new object, round " << round;
            go->AddComponent<Quiet>();
            EXPECT_TRUE(seen.insert(VersionOf(go)).second) << "after an add, round " << round;
            made.push_back(go);
        }
        for (GameObject* go : made) Object::DestroyImmediate(go);
        h.StepFrames(1);  // frees them: their places are free again
        EXPECT_EQ(objects.liveObjectCount(), 0u);
    }
}

}  // namespace
