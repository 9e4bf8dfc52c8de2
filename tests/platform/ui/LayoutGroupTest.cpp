/*
 * Checks how layout groups measure their children, share out the space and place them, and how a
 * size fitter then resizes the group itself. The row tests use the Row fixture: change a setting,
 * call LayOut, then read the children's rectangles through InParent, since positions and sizes
 * stay those of the last layout until another one runs. The column test builds its hierarchy from
 * a template and lets a frame run the layout instead of calling it. Expected values are worked out
 * from the group's edges, padding, spacing and the children's wishes.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::LayoutElement;
using Engine::Rect;
using Engine::RectTransform;
using Engine::TextAnchor;

constexpr float kTol = 1e-3f;

// A null parent leaves the object at the root of the hierarchy. Siblings are laid out in the order
// they are created here.
RectTransform* MakeRect(const char* name, RectTransform* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<RectTransform>();
}

// A child's rectangle in its parent's space.
Rect InParent(const RectTransform* rt) {
    // rect() is measured from the element's own pivot, so adding the local position moves it into
    // the parent's space. The parent's pivot is the origin there: a 300-wide row with a centred
    // pivot runs from -150 to 150.
    Rect r = rt->rect();
    const auto p = rt->transform()->localPosition();
    return Rect(r.x + p.x, r.y + p.y, r.width, r.height);
}

// A 300 x 100 row centred on its origin (left edge -150, top 50), padding
// 10 left and right and 5 top and bottom, spacing 10. A asks for 50 x 20,
// B for 70 wide (at least 30, flexible 1), C is a 40 x 40 sprite.
struct Row {
    // Borrowed pointers: the struct deletes nothing. Create the harness before a Row, as both
    // tests do.
    RectTransform* panel;
    Engine::HorizontalLayoutGroup* group;
    RectTransform *a, *b, *c;
    LayoutElement* bElement;

    Row() {
        panel = MakeRect("Row", nullptr);
        panel->SetSizeDelta({300, 100});
        group = panel->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
        // Given as left, right, top, bottom, unlike RectMask2D's padding.
        group->padding = {10, 10, 5, 5};
        group->spacing = 10;
        // Both expansions are switched off so that B's flexible width is the sole claim on spare
        // space; a test that wants expansion turns it on itself.
        group->childForceExpandWidth = false;
        group->childForceExpandHeight = false;
        a = MakeRect("A", panel);
        auto* ea = a->gameObject()->AddComponent<LayoutElement>();
        ea->preferredWidth = 50;
        ea->preferredHeight = 20;
        b = MakeRect("B", panel);
        bElement = b->gameObject()->AddComponent<LayoutElement>();
        bElement->minWidth = 30;
        bElement->preferredWidth = 70;
        bElement->flexibleWidth = 1;
        c = MakeRect("C", panel);
        auto tex = std::make_shared<Engine::Texture2D>(40, 40, Engine::TextureFormat::RGBA32, false, false, "c");
        // C has no LayoutElement, so its preferred 40 x 40 comes from the sprite and its minimum
        // width is 0.
        c->gameObject()->AddComponent<Engine::Image>()->sprite =
            Engine::Sprite::Create(tex, Rect(0, 0, 40, 40), {0.5f, 0.5f});
    }
    // Runs the layout at once, so a test can read the results without stepping a frame.
    void LayOut() { Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel); }
};

TEST(LayoutGroup, ARowGivesFlexibleChildrenTheSpareWidthAndAlignsAcross) {
    ZorvikTest::RuntimeHarness h;
    Row row;
    // The sizes can be asked for before any layout has run. A and C set no minimum width, so B's
    // 30 is the children's whole share.
    EXPECT_NEAR(Engine::LayoutUtility::GetMinWidth(*row.panel), 70, kTol);        // 30 + 2 gaps + padding
    EXPECT_NEAR(Engine::LayoutUtility::GetPreferredWidth(*row.panel), 200, kTol);  // 50 + 70 + 40 + 20 + 20
    EXPECT_NEAR(Engine::LayoutUtility::GetPreferredHeight(*row.panel), 50, kTol);  // the sprite's 40 + 10
    row.LayOut();
    // B takes the 100 spare units: A 10..60, B 70..240, C 250..290 from the left edge.
    EXPECT_NEAR(InParent(row.a).xMin(), -140, kTol);
    EXPECT_NEAR(InParent(row.a).width, 50, kTol);
    // B starts one gap after A's right edge: -140 + 50 + 10 = -80. It keeps its preferred 70 and
    // gains the 300 - 200 = 100 spare units.
    EXPECT_NEAR(InParent(row.b).xMin(), -80, kTol);
    EXPECT_NEAR(InParent(row.b).width, 170, kTol);
    EXPECT_NEAR(InParent(row.c).xMin(), 100, kTol);
    EXPECT_NEAR(InParent(row.c).width, 40, kTol);
    // Across, from the top padding: A is 20 high, C 40.
    EXPECT_NEAR(InParent(row.a).yMax(), 45, kTol);
    EXPECT_NEAR(InParent(row.a).height, 20, kTol);
    // C's top is level with A's at 45, so its bottom is 45 - 40 = 5.
    EXPECT_NEAR(InParent(row.c).yMin(), 5, kTol);

    // Inside the 5-unit padding the height runs from -45 to 45, so A, 20 high, is centred at
    // -10..10.
    row.group->childAlignment = TextAnchor::MiddleCenter;
    row.LayOut();
    EXPECT_NEAR(InParent(row.a).yMin(), -10, kTol) << "centred across";
    EXPECT_NEAR(InParent(row.a).xMin(), -140, kTol) << "a flexible child leaves no room to align along";

    // A negative value means not set, so no child is flexible and the spare width is left for the
    // alignment to use.
    row.bElement->flexibleWidth = -1;
    row.LayOut();
    // The 200 preferred units centred in 300: the line starts 60 in.
    EXPECT_NEAR(InParent(row.a).xMin(), -90, kTol);
    EXPECT_NEAR(InParent(row.b).width, 70, kTol);
    EXPECT_NEAR(InParent(row.c).xMin(), 50, kTol);
}

TEST(LayoutGroup, ForceExpandSharesTheSpareWidthAndATightRowLerpsTowardsTheMinimum) {
    ZorvikTest::RuntimeHarness h;
    Row row;
    // Forced expansion counts A and C as one flexible unit each, while B keeps the 1 it has and
    // does not rise to 2. That makes three units in all.
    row.group->childForceExpandWidth = true;
    row.LayOut();
    // Three flexible units share 100: a third each on top of the preferred sizes.
    EXPECT_NEAR(InParent(row.a).width, 50 + 100.0f / 3, kTol);
    EXPECT_NEAR(InParent(row.b).width, 70 + 100.0f / 3, kTol);
    EXPECT_NEAR(InParent(row.c).xMax(), 140, kTol) << "the row ends at the right padding";

    row.group->childForceExpandWidth = false;
    row.panel->SetSizeDelta({120, 100});
    row.LayOut();
    // 120 lies 50/130 of the way from the minimum 70 to the preferred 200.
    const float t = 50.0f / 130.0f;
    EXPECT_NEAR(InParent(row.a).width, 50 * t, kTol);
    EXPECT_NEAR(InParent(row.b).width, 30 + 40 * t, kTol);
    EXPECT_NEAR(InParent(row.c).xMax(), 50, kTol) << "still fills to the right padding";

    // Ignored and inactive children are not laid out.
    RectTransform* loose = MakeRect("Loose", row.panel);
    loose->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    // A position the layout would not choose, so finding it unchanged afterwards shows that the
    // child was left alone.
    loose->SetAnchoredPosition({7, 7});
    RectTransform* off = MakeRect("Off", row.panel);
    off->gameObject()->SetActive(false);
    // Far wider than the row: had it been counted, the preferred width would be 200 + 10 + 500 =
    // 710 and C's right edge would move.
    off->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 500;
    row.LayOut();
    EXPECT_NEAR(InParent(row.c).xMax(), 50, kTol);
    EXPECT_NEAR(loose->anchoredPosition().x, 7, kTol);

    // Children that keep their sizes sit in their cells.
    row.group->childControlWidth = false;
    row.group->childControlHeight = false;
    row.panel->SetSizeDelta({300, 100});
    row.a->SetSizeDelta({30, 30});
    row.LayOut();
    EXPECT_NEAR(InParent(row.a).width, 30, kTol);
    EXPECT_NEAR(InParent(row.a).height, 30, kTol);
}

TEST(ContentSizeFitter, AColumnFromATemplateFitsItsChildrenAtTheNextFrame) {
    ZorvikTest::RuntimeHarness h;
    Engine::RegisterUiComponents();
    // The list's pivot is on its top edge, so it grows downwards and its children have negative y.
    // Its own height of 0 is replaced by the fitter, which with verticalFit 2 takes the preferred
    // height. Forced expansion is turned off for height but not mentioned for width, so the width
    // check relies on the default.
    auto menu = Engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "Menu",
      "components": [
        {"type": "Engine.Canvas", "fields": {"renderMode": 2}},
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [400, 400]}}
      ],
      "children": [{"name": "List",
        "components": [
          {"type": "Engine.RectTransform", "fields": {"pivot": [0.5, 1], "sizeDelta": [100, 0]}},
          {"type": "Engine.VerticalLayoutGroup", "fields": {"padding": {"top": 4, "bottom": 6}, "spacing": 2,
                                                            "childForceExpandHeight": false}},
          {"type": "Engine.ContentSizeFitter", "fields": {"verticalFit": 2}}
        ],
        "children": [
          {"name": "One", "components": [{"type": "Engine.RectTransform"},
                                         {"type": "Engine.LayoutElement", "fields": {"preferredHeight": 10}}]},
          {"name": "Two", "components": [{"type": "Engine.RectTransform"},
                                         {"type": "Engine.LayoutElement", "fields": {"preferredHeight": 20}}]},
          {"name": "Three", "components": [{"type": "Engine.RectTransform"},
                                           {"type": "Engine.LayoutElement", "fields": {"preferredHeight": 30}}]}
        ]}]})"));
    GameObject* go = Engine::Instantiate(menu);
    ASSERT_NE(go, nullptr);
    auto* list = go->transform()->Find("List")->gameObject()->GetComponent<RectTransform>();
    auto* three = go->transform()->Find("List/Three")->gameObject()->GetComponent<RectTransform>();
    // One frame is enough for the pending layout to run; nothing here asks for a rebuild.
    h.StepFrames(1);
    EXPECT_NEAR(list->rect().height, 74, kTol);  // 10 + 20 + 30 + 2 gaps + 4 + 6
    // Three's bottom is 4 + 10 + 2 + 20 + 2 + 30 = 68 below the list's top (its pivot).
    EXPECT_NEAR(InParent(three).yMin(), -68, kTol);
    EXPECT_NEAR(InParent(three).width, 100, kTol) << "stretched across by force-expand";

    RectTransform* four = MakeRect("Four", list);
    four->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 16;
    EXPECT_NEAR(list->rect().height, 74, kTol) << "sizes are the last layout's until it runs";
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    // Four adds its 16 and one more gap of 2: 74 + 18 = 92.
    EXPECT_NEAR(list->rect().height, 92, kTol);
    Engine::Canvas::ForceUpdateCanvases();
    // The canvas-wide update must keep this result: Four ends 68 + 2 + 16 = 86 below the top,
    // leaving the bottom padding of 6 within the 92.
    EXPECT_NEAR(InParent(four).yMin(), -86, kTol);
}

}  // namespace
