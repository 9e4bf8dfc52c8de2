#include "platform/ui/RichTextLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::RichTextLabel;
using Engine::Vector2;

constexpr float kTol = 1e-3f;

RichTextLabel* MakeLabel(Vector2 size) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    canvas->AddComponent<RectTransform>()->SetSizeDelta({1000, 1000});
    GameObject* go = GameObject::Create("Label");
    go->transform()->SetParent(canvas->transform(), false);
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    return go->AddComponent<RichTextLabel>();
}

TEST(RichTextLabel, StockFontMeasuresAsItsReadmeSays) {
    ZorvikTest::RuntimeHarness h;
    Engine::RegisterUiComponents();
    RichTextLabel* label = MakeLabel({300, 100});
    label->text = "Hello";
    label->fontSize = 20;
    ASSERT_EQ(label->activeFont()->name(), "Default");
    EXPECT_NEAR(label->preferredWidth(), 42.0f, kTol);
    EXPECT_NEAR(label->preferredHeight(), 24.0f, kTol);
    EXPECT_EQ(label->ReadBackText(), "Hello");
}

}  // namespace
