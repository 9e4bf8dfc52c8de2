// Rectangle helpers and the rectangle layout that template clones keep.

#include <gtest/gtest.h>

#include "foundation/RectTransformExt.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Zorvik::RectTransformExt;

RectTransform* Rect(GameObject* obj) { return obj->AddComponent<RectTransform>(); }

TEST(RectTransformExt, SizesComeFromTheOffsetsWhateverTheAnchors) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* parent = Rect(GameObject::Create("Parent"));
    parent->SetSizeDelta({400, 200});
    RectTransform* r = Rect(GameObject::Create("R", parent->transform()));
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // Width is the upper offset minus the lower one, -30 - 10 = -40, and height is -40 - 20 = -60.
    // The anchors span the whole 400-wide parent, so the drawn width is 400 - 40 = 360.
    EXPECT_FLOAT_EQ(RectTransformExt::GetWidth(r), -40);
    EXPECT_FLOAT_EQ(RectTransformExt::GetHeight(r), -60);
    EXPECT_FLOAT_EQ(r->rect().width, 360) << "the offsets, not the drawn width";

    // A new size moves the upper offset alone: 10 + 50 = 60 and 20 + 70 = 90.
    RectTransformExt::SetWidth(r, 50);
    RectTransformExt::SetHeight(r, 70);
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20)) << "the lower-left offset stays";
    EXPECT_EQ(r->offsetMax(), Vector2(60, 90));
    // Both offsets shift by the same amount, which leaves the width at 50.
    RectTransformExt::Move(r, 5, -5);
    EXPECT_EQ(r->offsetMin(), Vector2(15, 15));
    EXPECT_EQ(r->offsetMax(), Vector2(65, 85));
    EXPECT_FLOAT_EQ(RectTransformExt::GetWidth(r), 50);

    // A doubled scale would draw the rectangle larger than its parent even with matching offsets,
    // so FullSize has to reset the scale as well.
    r->transform()->SetLocalScale({2, 2, 2});
    RectTransformExt::FullSize(r);
    EXPECT_EQ(r->transform()->localScale(), Engine::Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(r->rect().width, 400);
    EXPECT_FLOAT_EQ(r->rect().height, 200);
    const auto corners = r->GetWorldCorners();
    const auto parentCorners = parent->GetWorldCorners();
    EXPECT_EQ(corners[0], parentCorners[0]);
    EXPECT_EQ(corners[2], parentCorners[2]);

    // Null is accepted: the width reads as 0 and Move does nothing.
    EXPECT_EQ(RectTransformExt::GetWidth(nullptr), 0);
    RectTransformExt::Move(nullptr, 1, 1);
}

TEST(RectTransformExt, ACloneKeepsItsTemplatesAnchorsOffsetsAndDepth) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* canvas = Rect(GameObject::Create("Canvas"));
    canvas->SetSizeDelta({800, 600});
    RectTransform* holder = Rect(GameObject::Create("Holder", canvas->transform()));
    // The holder is off-centre, so a clone that kept its world position instead of its layout
    // values would fail the checks below.
    holder->SetAnchoredPosition({100, 50});
    RectTransform* tmpl = Rect(GameObject::Create("Label", canvas->transform()));
    tmpl->SetAnchorMin({0.25f, 0.5f});
    tmpl->SetAnchorMax({0.75f, 0.5f});
    tmpl->SetOffsetMin({-10, -20});
    tmpl->SetOffsetMax({10, 20});
    // Anchored position and offsets describe the same placement, so setting this last can shift
    // the offsets given above. The checks therefore read them back from the template instead of
    // repeating the numbers.
    tmpl->SetAnchoredPosition3D({3, -7, -15});

    GameObject* clone = Zorvik::SceneObjectExt::CloneTemplate(tmpl->gameObject(), holder->transform(), "A", true);
    auto* r = clone->GetComponent<RectTransform>();
    ASSERT_TRUE(r);
    EXPECT_EQ(clone->transform()->parent(), holder->transform());
    EXPECT_EQ(r->anchorMin(), tmpl->anchorMin());
    EXPECT_EQ(r->anchorMax(), tmpl->anchorMax());
    EXPECT_EQ(r->offsetMin(), tmpl->offsetMin());
    EXPECT_EQ(r->offsetMax(), tmpl->offsetMax());
    EXPECT_EQ(r->anchoredPosition3D(), Engine::Vector3(3, -7, -15)) << "placed inside its new parent as in its old";
}

}  // namespace
