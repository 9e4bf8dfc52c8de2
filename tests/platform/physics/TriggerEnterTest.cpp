// Trigger enter: once per entry, on both objects, each told the other collider.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "support/RuntimeHarness.h"

namespace {

// Keeps the other object's name and tag in one string, so a single comparison checks which
// collider was passed.
struct Journal : Engine::Behaviour {
    std::vector<std::string> entered;
    void OnTriggerEnter(Engine::Collider* other) override {
        entered.push_back(other->gameObject()->name() + ":" + other->tag());
    }
};

// Only the zone is a trigger and neither object has a rigid body, yet both sides are expected to
// be called.
TEST(TriggerEnter, EachEntryCallsBothSidesOnceWithTheOtherCollider) {
    ZorvikTest::RuntimeHarness h;
    Journal *zone = nullptr, *rock = nullptr;
    Engine::GameObject* rockObject = nullptr;
    h.Build([&] {
        auto* z = Engine::GameObject::Create("Zone");
        z->AddComponent<Engine::BoxCollider>()->isTrigger = true;
        zone = z->AddComponent<Journal>();
        rockObject = Engine::GameObject::Create("RockFall");
        rockObject->SetTag("AudioTrigger");
        // Small and first placed at y = 5, so it starts well clear of the zone around the origin.
        rockObject->AddComponent<Engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        rockObject->transform()->SetPosition({0, 5, 0});
        rock = rockObject->AddComponent<Journal>();
    });
    h.StepFrames(2);
    EXPECT_TRUE(zone->entered.empty());
    rockObject->transform()->SetPosition({0, 0, 0});
    // Three frames inside must still give a single entry.
    h.StepFrames(3);
    EXPECT_EQ(zone->entered, (std::vector<std::string>{"RockFall:AudioTrigger"}));
    // The zone was never given a tag, which reads as "Untagged".
    EXPECT_EQ(rock->entered, (std::vector<std::string>{"Zone:Untagged"}));
    rockObject->transform()->SetPosition({0, 5, 0});
    // One frame is stepped with the rock outside, so its return is a separate entry.
    h.StepFrames(1);
    rockObject->transform()->SetPosition({0, 0, 0});
    h.StepFrames(1);
    EXPECT_EQ(zone->entered.size(), 2u) << "a new entry after leaving";
}

}  // namespace
