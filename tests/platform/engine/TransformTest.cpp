/*
 * Checks Transform against answers worked out by hand: conversion between local and world space,
 * reparenting, sibling order and path lookup, and turning and moving. The space and reparenting
 * tests share one turned and scaled parent, so a mistake in the order of scale, rotation and
 * translation shows in the numbers. The last test uses a Probe journal to see that a change of
 * parent also changes whether an object is active.
 */
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// Compares by component with a tolerance, since a 90 degree turn in floats leaves small
// remainders. The text tells which check failed, as failures from here all report the same few
// lines.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Parent at (0,0,10), turned 90 degrees about y (z forward becomes +x), scaled 2.
Transform* MakeParent() {
    // A local point (x, y, z) under this parent lands at world (2z, 2y, 10 - 2x): scaled first,
    // then turned, then moved. The expected values below follow from it.
    Transform* p = GameObject::Create("Parent")->transform();
    p->SetPosition({0, 0, 10});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    return p;
}

TEST(Transform, KnownAnswersUnderARotatedScaledParent) {
    ZorvikTest::RuntimeHarness h;
    Transform* p = MakeParent();
    ExpectNear(p->forward(), {1, 0, 0}, "forward turned to +x (left-handed, y up)");
    ExpectNear(p->right(), {0, 0, -1}, "right");
    ExpectNear(p->TransformPoint({0, 0, 1}), {2, 0, 10}, "TransformPoint");
    ExpectNear(p->InverseTransformPoint({2, 0, 10}), {0, 0, 1}, "InverseTransformPoint");
    // The three conversions differ in what they apply: a direction is only turned, a vector is
    // turned and scaled, and a point is also moved.
    ExpectNear(p->TransformDirection({0, 0, 1}), {1, 0, 0}, "TransformDirection ignores scale");
    ExpectNear(p->TransformVector({0, 0, 1}), {2, 0, 0}, "TransformVector scales");
    ExpectNear(p->localToWorldMatrix().MultiplyPoint3x4({0, 0, 1}), {2, 0, 10}, "matrix agrees");
    ExpectNear(p->worldToLocalMatrix().MultiplyPoint3x4({2, 0, 10}), {0, 0, 1}, "inverse matrix agrees");

    Transform* child = GameObject::Create("Child", p)->transform();
    child->SetLocalPosition({0, 1, 1});
    // Local (0, 1, 1) gives (2 * 1, 2 * 1, 10 - 0).
    ExpectNear(child->position(), {2, 2, 10}, "child world position");
    ExpectNear(child->lossyScale(), {2, 2, 2}, "lossyScale");
    // This is the parent's own position, so the local position must become zero.
    child->SetPosition({0, 0, 10});
    ExpectNear(child->localPosition(), {0, 0, 0}, "SetPosition writes the local position");
}

TEST(Transform, SetParentKeepsWorldOrLocalPose) {
    ZorvikTest::RuntimeHarness h;
    Transform* p = MakeParent();
    Transform* keepWorld = GameObject::Create("W")->transform();
    keepWorld->SetPosition({4, 0, 10});
    keepWorld->SetRotation(Quaternion::Euler(0, 90, 0));
    keepWorld->SetParent(p, true);
    ExpectNear(keepWorld->position(), {4, 0, 10}, "world position stays");
    // World (4, 0, 10) less the parent's position is (4, 0, 0); turned back it is (0, 0, 4), and
    // halved by the scale (0, 0, 2).
    ExpectNear(keepWorld->localPosition(), {0, 0, 2}, "local position recomputed");
    EXPECT_NEAR(Quaternion::Angle(keepWorld->localRotation(), Quaternion::identity), 0.0f, 1e-3f);
    ExpectNear(keepWorld->localScale(), {0.5f, 0.5f, 0.5f}, "local scale recomputed");

    Transform* keepLocal = GameObject::Create("L")->transform();
    keepLocal->SetLocalPosition({0, 0, 1});
    // With false the local numbers are kept and read under the new parent, so the object moves in
    // the world.
    keepLocal->SetParent(p, false);
    ExpectNear(keepLocal->localPosition(), {0, 0, 1}, "local position stays");
    ExpectNear(keepLocal->position(), {2, 0, 10}, "world position moves with the parent");

    keepWorld->SetParent(nullptr, true);
    ExpectNear(keepWorld->position(), {4, 0, 10}, "back to a root, world kept");
    EXPECT_EQ(keepWorld->parent(), nullptr);
    // A transform that becomes a root again joins the end of the scene's root list.
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().GetRootGameObjects().back(), keepWorld->gameObject());
}

TEST(Transform, HierarchyOrderAndPaths) {
    ZorvikTest::RuntimeHarness h;
    Transform* root = GameObject::Create("Root")->transform();
    Transform* a = GameObject::Create("a", root)->transform();
    Transform* b = GameObject::Create("b", root)->transform();
    Transform* c = GameObject::Create("c", root)->transform();
    Transform* deep = GameObject::Create("deep", b)->transform();
    deep->gameObject()->SetActive(false);

    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->GetChild(1), b);
    // An index outside the children gives null on either side.
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->children(), (std::vector<Transform*>{c, a, b}));
    // An index past the end is cut to the last place, so the order is now a, b, c.
    c->SetSiblingIndex(99);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    a->SetAsLastSibling();
    EXPECT_EQ(root->children(), (std::vector<Transform*>{b, c, a}));

    EXPECT_EQ(root->Find("b/deep"), deep) << "Find sees inactive children";
    EXPECT_EQ(root->Find("b/none"), nullptr);
    EXPECT_EQ(root->Find("deep"), nullptr) << "paths are relative to direct children";
    EXPECT_EQ(deep->root(), root);
    EXPECT_TRUE(deep->IsChildOf(root));

    // Root is an ancestor of deep through b, so the call changes nothing and logs the error
    // expected below.
    root->SetParent(deep);  // a cycle is refused
    EXPECT_EQ(root->parent(), nullptr);
    h.ExpectLogged("Cannot set the parent of 'Root' to itself or one of its children", Engine::LogType::Error);

    b->SetPosition({1, 2, 3});
    deep->SetLocalPosition({1, 0, 0});
    root->SetPosition({5, 0, 0});
    b->DetachChildren();
    EXPECT_EQ(b->childCount(), 0);
    EXPECT_EQ(deep->parent(), nullptr);
    // With b at (1, 2, 3), deep stands at (2, 2, 3); moving Root by 5 in x takes it to (7, 2, 3),
    // and detaching must not change that.
    ExpectNear(deep->position(), {7, 2, 3}, "DetachChildren keeps the world position");

    Transform* r2 = GameObject::Create("Second")->transform();
    // Sibling order applies to roots too: Second moves ahead of Root in the scene's list.
    r2->SetSiblingIndex(0);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().GetRootGameObjects().front(), r2->gameObject());
}

TEST(Transform, LookAtTranslateRotate) {
    ZorvikTest::RuntimeHarness h;
    Transform* t = GameObject::Create("T")->transform();
    t->SetPosition({1, 0, 0});
    t->LookAt(Vector3{1, 0, 5});
    ExpectNear(t->forward(), {0, 0, 1}, "LookAt ahead");
    t->LookAt(Vector3{-4, 0, 0});
    ExpectNear(t->forward(), {-1, 0, 0}, "LookAt to the left");
    t->LookAt(Vector3{1, 0, 0});  // at its own position: no change
    ExpectNear(t->forward(), {-1, 0, 0}, "LookAt own position");
    // Without a space argument the move follows the object's own axes: forward is -x here, so x
    // goes from 1 to -1.
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {-1, 0, 0}, "Translate along local forward");
    t->Translate({0, 0, 2}, Engine::Space::World);
    ExpectNear(t->position(), {-1, 0, 2}, "Translate along world z");
    // Resets the look direction, since Rotate adds to the current rotation and the angles below
    // expect 90 alone.
    t->SetRotation(Quaternion::identity);
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {1, 0, 0}, "Rotate about y");
    ExpectNear(t->eulerAngles(), {0, 90, 0}, "eulerAngles");
}

TEST(Transform, ReparentingAcrossActiveStatesDisablesAndWakes) {
    EngineTest::Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    auto* on = GameObject::Create("On");
    auto* mover = GameObject::Create("Mover", off->transform());
    // Added under an inactive parent, the probe gets no Awake yet, so the journal stays empty.
    mover->AddComponent<EngineTest::Probe>(&j);
    EXPECT_TRUE(j.empty());
    mover->transform()->SetParent(on->transform());
    // Both callbacks run inside SetParent, without a frame in between.
    EXPECT_EQ(j, (EngineTest::Journal{"Mover.Awake", "Mover.OnEnable"}));
    mover->transform()->SetParent(off->transform());
    EXPECT_EQ(j.back(), "Mover.OnDisable");
    EXPECT_FALSE(mover->activeInHierarchy());
    // The object's own flag stays on; only the inactive parent turns it off, so moving it does not
    // alter its own setting.
    EXPECT_TRUE(mover->activeSelf());
}

}  // namespace
