// Line renderers (points, widths, materials, read from data), the sorting
// order of renderers, and one material copy shared by several renderers so
// that one colour change recolours them all and nothing else.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Material;
using Engine::Vector3;

// Builds renderers from template data and in code, then reads back their points, widths, sorting
// order, bounds and materials. The material tests turn on who holds a Material: sharedMaterial
// gives the object its holders have in common, while material() gives a renderer a copy of its own
// whose changes stay private. Order counts there, because the copy starts from what the shared
// material held. A RuntimeHarness opens each test, ahead of the objects it creates.
TEST(LineRenderer, PointsWidthsAndSortingOrderReadFromData) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Beam", "components": [
        {"type": "Engine.LineRenderer", "fields": {"positions": [[0, 1, 0], [0, 1, 2]], "startWidth": 0.01,
                                                   "endWidth": 0.001, "sortingOrder": 7, "enabled": false}},
        {"type": "Engine.MeshRenderer", "fields": {"sortingOrder": -3}}]})"));
    auto* go = Engine::Instantiate(tmpl);
    auto* line = go->GetComponent<Engine::LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 1, 2));
    EXPECT_FLOAT_EQ(line->startWidth, 0.01f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.001f);
    EXPECT_EQ(line->sortingOrder, 7);
    EXPECT_FALSE(line->enabled);
    EXPECT_EQ(go->GetComponent<Engine::MeshRenderer>()->sortingOrder, -3);
    EXPECT_EQ(Engine::GameObject::Create("New")->AddComponent<Engine::MeshRenderer>()->sortingOrder, 0);
}

TEST(LineRenderer, PointsOutsideTheListAreIgnoredAndTheBoxFollowsTheSpace) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Beam");
    go->transform()->SetPosition(Vector3(10, 0, 0));
    auto* line = go->AddComponent<Engine::LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2) << "two points at the origin to start with";
    line->SetPosition(0, Vector3(0, 0, 0));
    line->SetPosition(1, Vector3(0, 0, 4));
    // With two points, index 2 is one past the end and -1 is before the start. Neither write may
    // grow the list or land on a stored point, which the count and the box centre below confirm.
    line->SetPosition(2, Vector3(9, 9, 9));
    line->SetPosition(-1, Vector3(9, 9, 9));
    EXPECT_EQ(line->positionCount(), 2);
    // Reading outside the list gives the zero vector instead of failing.
    EXPECT_EQ(line->GetPosition(5), Vector3());
    EXPECT_EQ(line->bounds().center, Vector3(0, 0, 2)) << "world-space points ignore the transform";
    line->useWorldSpace = false;
    // The points run from z = 0 to z = 4, so their centre is (0, 0, 2). Read as local points they
    // gain the transform's x of 10. A negative count, set next, ends up as 0.
    EXPECT_EQ(line->bounds().center, Vector3(10, 0, 2));
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST(LineRenderer, ASharedMaterialsQueueHoldsForEveryHolderAndTheOwnCopyStaysApart) {
    ZorvikTest::RuntimeHarness h;
    auto shared = std::make_shared<Material>("Laser");
    auto* a = Engine::GameObject::Create("A")->AddComponent<Engine::LineRenderer>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<Engine::LineRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The queue is changed before b asks for its own material, so that the copy made for b can be
    // seen to inherit 4001.
    a->sharedMaterial()->SetRenderQueue(4001);
    EXPECT_EQ(b->sharedMaterial()->renderQueue, 4001);
    b->material().SetColor(Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(shared->color(), Engine::Color(1, 1, 1, 1)) << "the own copy leaves the shared one alone";
    EXPECT_EQ(b->material().renderQueue, 4001) << "the copy takes the queue with it";
}

TEST(LineRenderer, OneCopySharedBySeveralRenderersFadesThemTogether) {
    ZorvikTest::RuntimeHarness h;
    auto original = std::make_shared<Material>("Model");
    auto* model = Engine::GameObject::Create("Model");
    auto* body = model->AddComponent<Engine::MeshRenderer>();
    auto* trigger = Engine::GameObject::Create("Trigger", model->transform())->AddComponent<Engine::MeshRenderer>();
    auto* beam = Engine::GameObject::Create("Beam", model->transform())->AddComponent<Engine::LineRenderer>();
    body->SetSharedMaterial(original);
    trigger->SetSharedMaterial(original);
    // Dereferencing copies the Material itself and not the pointer, which is what keeps the later
    // fade away from the original.
    auto copy = std::make_shared<Material>(*body->sharedMaterial());
    // Asking for the base Renderer type gathers mesh and line renderers alike, the model's own
    // included. The beam, which was given no material before, receives the copy here too.
    for (Engine::Renderer* r : model->GetComponentsInChildren<Engine::Renderer>(true)) r->SetSharedMaterials({copy});
    copy->SetColor(Engine::Color(1, 1, 1, 0.25f));
    for (Engine::Renderer* r : model->GetComponentsInChildren<Engine::Renderer>(true)) {
        ASSERT_EQ(r->sharedMaterials().size(), 1u);
        EXPECT_EQ(r->sharedMaterials()[0]->color().a, 0.25f);
    }
    // This compares pointers: the beam must hold the very same object, not an equal one, or one
    // colour change would not reach every renderer.
    EXPECT_EQ(beam->sharedMaterial(), copy);
    EXPECT_EQ(original->color().a, 1.0f) << "the original material is untouched";
    // A renderer's own colour: the mesh renderer's copy only.
    trigger->material().SetColor(Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(body->sharedMaterial()->color().a, 0.25f);
    EXPECT_EQ(trigger->material().color(), Engine::Color(0, 1, 0, 1));
}

}  // namespace
