// The per-transform changed flag: every pose write sets it on the transform
// and everything below it; only its reader clears it.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(TransformChanged, WritesSetItOnTheSubtreeAndOnlyTheReaderClearsIt) {
    ZorvikTest::RuntimeHarness h;
    Engine::Transform *parent = nullptr, *child = nullptr, *other = nullptr;
    h.Build([&] {
        parent = Engine::GameObject::Create("Door")->transform();
        child = Engine::GameObject::Create("Hinge", parent)->transform();
        other = Engine::GameObject::Create("Wall")->transform();
    });
    EXPECT_TRUE(child->hasChanged()) << "new transforms count as changed";
    // Without this reset the flags set at creation would hide whether later writes set anything.
    for (auto* t : {parent, child, other}) t->SetHasChanged(false);
    h.StepFrames(3);
    EXPECT_FALSE(child->hasChanged()) << "frames alone clear nothing and set nothing";

    // Door is written, Hinge lies below it and Wall is a separate root, so Wall shows that the
    // mark does not spread beyond the subtree.
    parent->SetPosition({1, 0, 0});
    EXPECT_TRUE(parent->hasChanged());
    EXPECT_TRUE(child->hasChanged()) << "the child's world pose moved with it";
    EXPECT_FALSE(other->hasChanged());
    h.StepFrames(1);
    EXPECT_TRUE(child->hasChanged()) << "kept until its reader clears it";

    // Cleared again so that the next check can only pass through the local rotation write; Rotate
    // is then tried on Wall, whose flag is still clear.
    child->SetHasChanged(false);
    child->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(child->hasChanged());
    other->Rotate({0, 10, 0});
    EXPECT_TRUE(other->hasChanged());
}

}  // namespace
