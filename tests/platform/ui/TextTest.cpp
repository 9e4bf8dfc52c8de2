/*
 * Checks the measured sizes, line breaks, alignment and read-back text of Text and RichTextLabel3D
 * against numbers worked out from the stock font's advances. Fields are set straight on the
 * components and results read right after with no frame stepped, so a query must reflect the
 * fields as they stand. Settings carry over from step to step within a test, which makes the order
 * of the assignments matter. The last test also loads both components from a JSON template.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel3D.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::RichTextLabel3D;
using Engine::Text;
using Engine::TextAnchor;

// Advances are scaled from size 100 in floating point, so sums are compared within a thousandth of
// a unit.
constexpr float kTol = 1e-3f;

// The object gets no parent, and the tests count on the size delta being the text's whole box.
Text* MakeText(Engine::Vector2 size) {
    GameObject* go = GameObject::Create("Text");
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    return go->AddComponent<Text>();
}

// Stock font at size 20: H 12, e 10, l 5, o 10, space 5; lines 24 high.
TEST(Text, MeasuresWrapsAndTruncatesAsItsModesSay) {
    ZorvikTest::RuntimeHarness h;
    Text* text = MakeText({60, 50});
    text->text = "Hello Hello Hello";  // 42 + 5 + 42 + 5 + 42
    text->fontSize = 20;
    EXPECT_NEAR(text->preferredWidth(), 136, kTol);
    // A width of 60 holds one word of 42 but not two (42 + 5 + 42 = 89), so there are 3 * 24 = 72
    // units of lines. The preferred height counts them all, even the one that truncation hides.
    EXPECT_NEAR(text->preferredHeight(), 72, kTol) << "three lines at width 60";
    EXPECT_EQ(text->lineCount(), 2) << "truncated to the two lines that fit 50";
    // The cut line is missing from the read-back, and the wrap between the two shown lines reads
    // as a space, not a line break.
    EXPECT_EQ(text->ReadBackText(), "Hello Hello");
    text->verticalOverflow = Engine::VerticalWrapMode::Overflow;
    EXPECT_EQ(text->lineCount(), 3);
    text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->lineCount(), 1);
    // Truncation goes by height: the single line is 24 high and fits 50, though its 136 units
    // overrun the width of 60.
    text->verticalOverflow = Engine::VerticalWrapMode::Truncate;
    EXPECT_EQ(text->ReadBackText(), "Hello Hello Hello") << "a wide line shows in full";

    text->fontStyle = Engine::FontStyle::Bold;
    text->text = "OO";
    // A bold O is 60 * 1.1 = 66 at size 100, so 13.2 at size 20, and two make 26.4.
    EXPECT_NEAR(text->preferredWidth(), 26.4f, kTol);
    text->lineSpacing = 2;
    text->text = "a\nb";
    text->fontStyle = Engine::FontStyle::Normal;
    // 2 lines * 24 * 2 = 96: the spacing counts for the last line too, not just between lines.
    EXPECT_NEAR(text->preferredHeight(), 96, kTol) << "line spacing 2 doubles each line";

    text->lineSpacing = 1;
    text->text = "<b>O</b><color=#ff0000>O</color>";
    // Only the O inside the bold tag takes the wider advance of 66. The colour tag leaves the
    // width alone.
    EXPECT_NEAR(text->preferredWidth(), (66 + 60) * 0.2f, kTol);
    EXPECT_EQ(text->ReadBackText(), "OO");
    text->supportRichText = false;
    EXPECT_EQ(text->ReadBackText(), "<b>O</b><color=#ff0000>O</color>");
}

TEST(Text, AnchorsAlignAndBestFitPicksAWholeSize) {
    ZorvikTest::RuntimeHarness h;
    Text* text = MakeText({200, 100});  // spans (-100, -50) .. (100, 50)
    text->text = "ab";                  // 20 wide at size 20
    text->fontSize = 20;
    struct Case {
        TextAnchor anchor;
        float x, top;
    };
    // Centred, the 20 by 24 line starts at -10 with its top at 12. At the lower right it starts at
    // 100 - 20 = 80 with its top at -50 + 24 = -26.
    const Case kCases[] = {{TextAnchor::UpperLeft, -100, 50}, {TextAnchor::MiddleCenter, -10, 12},
                           {TextAnchor::LowerRight, 80, -26}};
    for (const auto& c : kCases) {
        text->alignment = c.anchor;
        EXPECT_NEAR(text->textInfo().lineInfo[0].x, c.x, kTol) << int(c.anchor);
        EXPECT_NEAR(text->textInfo().lineInfo[0].ascender, c.top, kTol) << int(c.anchor);
    }
    // "Hello" is 2.1 s wide: 200 / 2.1 = 95.2, and 1.2 s high: 100 / 1.2 = 83.3.
    text->text = "Hello";
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 300;
    EXPECT_FLOAT_EQ(text->textInfo().fontSize, 83);
}

TEST(RichTextLabel3D, LaysOutInItsOwnBoxWithoutACanvas) {
    ZorvikTest::RuntimeHarness h;
    GameObject* go = GameObject::Create("Badge");
    auto* label = go->AddComponent<RichTextLabel3D>();
    EXPECT_EQ(label->canvas(), nullptr);
    label->size = {20, 5};
    label->fontSize = 4;  // "Hi": (60 + 25) * 0.04 = 3.4 wide; a line 4.8 high
    label->text = "Hi";
    const auto& info = label->textInfo();
    // The box is centred on the origin, so the line starts at -3.4 / 2 and its top lies at 4.8 /
    // 2.
    EXPECT_NEAR(info.lineInfo[0].x, -1.7f, kTol) << "centred by default";
    EXPECT_NEAR(info.lineInfo[0].ascender, 2.4f, kTol);
    EXPECT_NEAR(label->preferredWidth(), 3.4f, kTol);
    EXPECT_EQ(label->ReadBackText(), "Hi");
    EXPECT_NEAR(label->renderedWidth(), 3.4f, kTol);
    EXPECT_NEAR(label->renderedHeight(), 4.8f, kTol) << "ascender 3.8 to descender -1";

    Engine::RegisterUiComponents();
    // Enums are stored as numbers: alignment 4 is MiddleCenter, fontStyle 2 is Italic and
    // horizontalOverflow 1 is Overflow. Reordering those enums would change what a template means.
    auto tpl = Engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Sign", "components": [
        {"type": "Engine.RichTextLabel3D", "fields": {"text": "<b>Open</b>", "size": [30, 6], "fontSize": 5}},
        {"type": "Engine.Text", "fields": {"text": "plain", "fontSize": 12, "alignment": 4, "fontStyle": 2,
                                            "horizontalOverflow": 1, "resizeTextForBestFit": true}}]})"));
    GameObject* sign = Engine::Instantiate(tpl);
    ASSERT_NE(sign, nullptr);
    auto* world = sign->GetComponent<RichTextLabel3D>();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->ReadBackText(), "Open");
    EXPECT_FLOAT_EQ(world->size.x, 30);
    auto* plain = sign->GetComponent<Text>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->fontSize, 12);
    EXPECT_EQ(plain->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(plain->fontStyle, Engine::FontStyle::Italic);
    EXPECT_EQ(plain->horizontalOverflow, Engine::HorizontalWrapMode::Overflow);
    EXPECT_TRUE(plain->resizeTextForBestFit);
}

}  // namespace
