// Speech links: what is said selects the linked bubble with the control
// kind Speech; the service of this build hands out none.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/HandleSpeech.h"
#include "ui/input/ZorvikSpeech.h"
#include "ui/panes/UIPaneAnimator.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::HandleSpeech;

// Runs one bubble through both forms of a link's Initialize, with the bubble alone and with a
// label naming it, and checks that calling m_onSaid runs the action given to the bubble. Both
// passes share that bubble and its growing list of selections. A last link, on an object of its
// own, then swaps its animator and outlives the bubble.
TEST(HandleSpeech, WhatIsSaidSelectsTheLinkedBubble) {
    ZorvikTest::RuntimeHarness h;
    auto* speech = Engine::GameObject::Create("Speech")->AddComponent<Zorvik::ZorvikSpeech>();
    auto* bubbleObject = Engine::GameObject::Create("Bubble");
    auto* bubble = bubbleObject->AddComponent<BubbleNode2>();
    EXPECT_EQ(speech->AddSpeech(bubbleObject), nullptr) << "this build's service hands out no links";
    std::vector<BubbleNode2*> selections;
    bubble->SetAction([&](BubbleNode2* b) { selections.push_back(b); });

    struct Case {
        const char* what;
        bool byLabel;
    };
    for (const Case c : {Case{"by the bubble", false}, Case{"by a label naming it", true}}) {
        SCOPED_TRACE(c.what);
        auto* link = bubbleObject->AddComponent<HandleSpeech>();
        auto* label = Engine::GameObject::Create("Label")->AddComponent<Engine::Text>();
        if (c.byLabel)
            link->Initialize(label, bubble, nullptr);
        else
            link->Initialize(bubble, nullptr);
        EXPECT_EQ(link->m_bubble.get(), bubble);
        EXPECT_EQ(link->m_tmp.get(), c.byLabel ? static_cast<Engine::Component*>(label) : nullptr);
        // Checked with ASSERT because m_onSaid is called two lines on; with nothing bound that
        // call could not run.
        ASSERT_TRUE(link->m_onSaid);
        // The list is not cleared between passes, so a pass is judged by its growth: 0 to 1 in the
        // first, 1 to 2 in the second.
        const std::size_t before = selections.size();
        link->m_onSaid();
        ASSERT_EQ(selections.size(), before + 1) << "the bubble's selection ran";
        link->SetEnabled(false);
        link->SetEnabled(true);
        // Takes this pass's link off the bubble object, so the next pass starts without it.
        Engine::Object::DestroyImmediate(link);
    }

    // A new animator replaces the one kept; a link outliving its bubble says nothing.
    auto* link = Engine::GameObject::Create("Link")->AddComponent<HandleSpeech>();
    auto* first = Engine::GameObject::Create("Pane1")->AddComponent<Zorvik::UIPaneAnimator>();
    auto* second = Engine::GameObject::Create("Pane2")->AddComponent<Zorvik::UIPaneAnimator>();
    link->Initialize(bubble, first);
    EXPECT_EQ(link->m_animator.get(), first);
    link->EnableAnimator(second, true);
    EXPECT_EQ(link->m_animator.get(), second);
    const std::size_t before = selections.size();
    // The link sits on its own object and survives this; the call after it then runs with the
    // bubble gone and must add nothing.
    Engine::Object::DestroyImmediate(bubbleObject);
    link->m_onSaid();
    EXPECT_EQ(selections.size(), before);
    h.ExpectNoErrors();
}

}  // namespace
