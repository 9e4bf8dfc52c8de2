/*
 * Checks that copying text settings from one label to another carries over the content and the
 * look but not the layout rectangle or the raycast flag. The source is filled with non-default
 * values, copied onto a fresh component, and the target is then compared field by field. The rich
 * label is also compared by its measured size and rendered text, which depend on several settings
 * together. A second pass does the same for the plain text component, which has its own overload.
 */
#include "foundation/TextExt.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;

TEST(TextExt, CopyParamsCopiesTheLookAndLeavesThePlace) {
    ZorvikTest::RuntimeHarness h;
    GameObject* a = GameObject::Create("From");
    a->AddComponent<Engine::RectTransform>()->SetSizeDelta({300, 40});
    auto* from = a->AddComponent<Engine::RichTextLabel>();
    from->text = "<b>Ticker</b> text";
    from->font = Engine::FontDescription::Default();
    from->fontSharedMaterial = std::make_shared<Engine::Material>("TitleMat");
    from->color = Engine::Color(0.2f, 0.4f, 0.6f, 0.8f);
    from->fontSize = 17;
    from->enableAutoSizing = true;
    from->fontSizeMin = 9;
    from->fontSizeMax = 21;
    from->enableWordWrapping = false;
    from->alignment = Engine::TextAlignmentOptions::MidlineRight;
    from->fontStyle = Engine::FontStyles::Italic | Engine::FontStyles::UpperCase;
    from->overflowMode = Engine::TextOverflowModes::Ellipsis;
    from->margin = {1, 2, 3, 4};
    from->characterSpacing = 1.5f;
    from->lineSpacing = -3;
    // The target keeps its initial true, so a copy of this flag would show up below.
    from->raycastTarget = false;

    GameObject* b = GameObject::Create("To");
    // A width different from the source's 300 lets the check below tell a kept rectangle from a
    // copied one.
    b->AddComponent<Engine::RectTransform>()->SetSizeDelta({900, 40});
    auto* to = b->AddComponent<Engine::RichTextLabel>();
    // The target comes first and the source second.
    Zorvik::TextExt::CopyParams(*to, *from);
    EXPECT_EQ(to->text, from->text);
    EXPECT_EQ(to->font, from->font);
    // Both labels must end up sharing the same material object; an equal copy would not pass.
    EXPECT_EQ(to->fontSharedMaterial, from->fontSharedMaterial);
    EXPECT_EQ(to->color, from->color);
    EXPECT_FLOAT_EQ(to->fontSizeMin, 9);
    EXPECT_EQ(to->alignment, Engine::TextAlignmentOptions::MidlineRight);
    EXPECT_EQ(to->fontStyle, from->fontStyle);
    EXPECT_EQ(to->overflowMode, Engine::TextOverflowModes::Ellipsis);
    EXPECT_EQ(to->margin, from->margin);
    EXPECT_TRUE(to->raycastTarget) << "its own, not copied";
    EXPECT_FLOAT_EQ(to->rectTransform()->rect().width, 900) << "the place stays";
    // Measured alike: the same settings give the same preferred values.
    EXPECT_EQ(to->GetPreferredValues(), from->GetPreferredValues());
    // The bold tags are markup and drop out, and the copied UpperCase style turns "Ticker text"
    // into capitals.
    EXPECT_EQ(to->ReadBackText(), "TICKER TEXT");

    GameObject* c = GameObject::Create("Plain");
    auto* plainFrom = c->AddComponent<Engine::Text>();
    plainFrom->text = "plain";
    plainFrom->fontSize = 22;
    plainFrom->alignment = Engine::TextAnchor::LowerCenter;
    plainFrom->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    plainFrom->resizeTextForBestFit = true;
    plainFrom->resizeTextMaxSize = 30;
    auto* plainTo = GameObject::Create("PlainTo")->AddComponent<Engine::Text>();
    Zorvik::TextExt::CopyParams(*plainTo, *plainFrom);
    EXPECT_EQ(plainTo->text, "plain");
    EXPECT_EQ(plainTo->fontSize, 22);
    EXPECT_EQ(plainTo->alignment, Engine::TextAnchor::LowerCenter);
    EXPECT_EQ(plainTo->horizontalOverflow, Engine::HorizontalWrapMode::Overflow);
    EXPECT_TRUE(plainTo->resizeTextForBestFit);
    EXPECT_EQ(plainTo->resizeTextMaxSize, 30);
}

}  // namespace
