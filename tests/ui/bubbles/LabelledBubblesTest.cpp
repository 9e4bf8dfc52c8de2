// The bubbles a user finds by their label: each visible bubble with a label
// once, in draw order, whatever number of graphics or read-backs draw it.

#include <gtest/gtest.h>

#include "BubbleFixture.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UiReadBack.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"

namespace {

using BubbleTest::Menu;
using Zorvik::BubbleNode2;
using Zorvik::LabelledBubbles;

TEST(LabelledBubbles, EachVisibleLabelledBubbleOnceInDrawOrder) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    auto make = [&](const char* name, const char* label) {
        BubbleNode2* b = menu.Bubble(name);
        b->InitIsolated(Zorvik::BubbleType::Select, {});
        if (*label) b->SetLabelText(label);
        return b;
    };
    BubbleNode2* alpha = make("A", "Alpha");
    alpha->SetLabelAlwaysVisible(true);
    // Its label shows only once the bubble has focus: the user looks to read it.
    BubbleNode2* beta = make("B", "Beta");
    beta->SetLabelAlwaysVisible(false);
    make("C", "");
    BubbleNode2* faded = make("D", "Delta");
    BubbleNode2* going = make("E", "Echo");
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    faded->SetAlpha(0);
    going->graphState = BubbleNode2::GraphState::Destroy;
    // Drawn first: first listed.
    beta->transform()->SetSiblingIndex(0);

    const LabelledBubbles::List shown = LabelledBubbles::Of({menu.Shown()});
    const LabelledBubbles::List expected{{"Beta", beta}, {"Alpha", alpha}};
    EXPECT_EQ(shown, expected) << menu.Shown().Dump();
    // A bubble in two read-backs is listed at its first.
    EXPECT_EQ(LabelledBubbles::Of({menu.Shown(), menu.Shown()}), expected);
    EXPECT_TRUE(LabelledBubbles::Of({}).empty());
}

}  // namespace
