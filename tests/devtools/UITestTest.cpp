/*
 * Drives the UITest component through its whole life in a headless harness: the JsonUI template is
 * instantiated first, the component gets its layout and text, and two frames later its panel must
 * be there. Focus messages are then built by hand and passed straight to HandleMessages, so no
 * pointer input takes part. The bound values are read back after each message to see which button
 * changed colour.
 */
#include "devtools/UITest.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIMessage.h"

namespace {

TEST(UITest, OpensItsPanelFromTheShippedLayoutAndColoursTheFocusedButton) {
    ZorvikTest::RuntimeHarness h;
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/JsonUI"));
    auto* test = Engine::GameObject::Create("UITest")->AddComponent<Zorvik::UITest>();
    test->myFile = Engine::Resources::Load<Engine::TextAsset>("JSON/UITest");
    test->text1 = "Left <b>alone</b>";
    h.StepFrames(2);
    ASSERT_TRUE(test->panel());
    EXPECT_EQ(test->rightText.value(), std::optional<std::string>("Left <b>alone</b>"));
    EXPECT_EQ(test->button1Col.value(), Engine::Color::blue);

    Zorvik::UIMessage focus(test->panel(), Zorvik::Messages::GainFocus, "Button1", nullptr);
    test->HandleMessages(focus);
    EXPECT_EQ(test->button1Col.value(), Engine::Color::red);
    EXPECT_EQ(test->button2Col.value(), Engine::Color::blue);
    Zorvik::UIMessage lose(test->panel(), Zorvik::Messages::LoseFocus, "Button1", nullptr);
    test->HandleMessages(lose);
    EXPECT_EQ(test->button1Col.value(), Engine::Color::blue);
    // "Profile" names neither button, so gaining focus there must leave Button1 blue.
    Zorvik::UIMessage other(test->panel(), Zorvik::Messages::GainFocus, "Profile", nullptr);
    test->HandleMessages(other);
    EXPECT_EQ(test->button1Col.value(), Engine::Color::blue);
    h.ExpectNoErrors();
}

}  // namespace
