/*
 * Checks how the avatar menu shares the dialog UI and what it takes from scene data. The first
 * test runs showMessageBox as a coroutine several times and follows box(), which is set while a
 * dialog is up and cleared a frame after it goes, whether by a button or by a pop of the UI stack.
 * While box() is set a further request is refused with a warning. The second test builds the menu
 * from a template and checks that its canvas group reference points at the child object.
 */
#include "avatar/editor/AvatarCustomizationMenu2.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using Zorvik::AvatarCustomizationMenu2;
using Zorvik::DialogBoxParams;
using Zorvik::DialogButtons;

TEST(AvatarCustomizationMenu2, OneMessageBoxAtATimeOnTheDialogUIUntilItGoes) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { ZorvikTest::AddDialogHost(); });
    h.StepFrames(1);
    auto* menu = Engine::GameObject::Create("AvatarMenu")->AddComponent<AvatarCustomizationMenu2>();
    // The controller opens its visit when it starts (the system menu closes then).
    h.StepFrames(2);

    // No frame is stepped before the checks, so the coroutine must open its dialog in its first
    // run, inside StartCoroutine.
    menu->StartCoroutine(menu->showMessageBox(DialogBoxParams(std::string("first")).WithButtons(DialogButtons::OK)));
    ASSERT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    Zorvik::DialogBox* first = ZorvikTest::LastDialog();
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(menu->box(), first);

    // A second box while the first is up is refused.
    menu->StartCoroutine(menu->showMessageBox(DialogBoxParams(std::string("second"))));
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    h.ExpectLogged("ExistingBox != null, no box for you ", Engine::LogType::Warning);

    // Several frames pass so that a box which closes by itself would be noticed before the button
    // is pressed.
    h.StepFrames(3);
    EXPECT_TRUE(menu->box()) << "up until a button is pressed";
    ASSERT_TRUE(ZorvikTest::PressDialog(first, DialogButtons::OK));
    // The coroutine needs a frame to see the answer and clear box().
    h.StepFrames(1);
    EXPECT_FALSE(menu->box());

    // A box taken away without a button frees the menu too.
    menu->StartCoroutine(menu->showMessageBox(DialogBoxParams(std::string("third"))));
    Zorvik::DialogBox* third = ZorvikTest::LastDialog();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(menu->box(), third);
    // Removes the dialog through the UI stack, so no button result reaches the coroutine. The menu
    // must notice that the box is gone; otherwise box() would stay set and the fourth request
    // would be refused.
    Zorvik::UIStack::instance()->Pop();
    h.StepFrames(1);
    EXPECT_FALSE(menu->box());
    menu->StartCoroutine(menu->showMessageBox(DialogBoxParams(std::string("fourth"))));
    EXPECT_EQ(ZorvikTest::LastDialog()->text(), "fourth");
}

TEST(AvatarCustomizationMenu2, TheCanvasGroupOverTheAvatarComesFromSceneData) {
    ZorvikTest::RuntimeHarness h;
    // The reference is a path from the template's root, and the alpha of 0.5 is unlike a fully
    // opaque group, so reading it back shows that the child's fields were loaded too.
    const auto menuTemplate = Engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "AvatarMenu",
        "components": [{"type": "Zorvik.AvatarCustomizationMenu2",
                        "fields": {"m_on_avatar_canvas_group": {"ref": "/AvatarMenu/OnAvatar"}}}],
        "children": [{"name": "OnAvatar",
                      "components": [{"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": true}}]}]
    })"));
    Engine::GameObject* object = Engine::Instantiate(menuTemplate);
    auto* menu = object->GetComponent<AvatarCustomizationMenu2>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->m_on_avatar_canvas_group);
    EXPECT_EQ(menu->m_on_avatar_canvas_group->gameObject()->name(), "OnAvatar");
    EXPECT_FLOAT_EQ(menu->m_on_avatar_canvas_group->alpha, 0.5f);
    h.ExpectNoErrors();
}

}  // namespace
