/*
 * Opens a panel from a JSON layout and ties its elements to this component's value members. Start
 * creates and binds, the message handler then only changes a bound value, and OnDestroy closes the
 * panel while those members still exist.
 */
#include "devtools/UITest.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIInterface.h"
#include "ui/json/UIMessage.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UITest, "Zorvik.UITest", Engine::Field("myFile", &Zorvik::UITest::myFile),
                          Engine::Field("text1", &Zorvik::UITest::text1),
                          Engine::Field("text2", &Zorvik::UITest::text2),
                          Engine::Field("sprite", &Zorvik::UITest::sprite));

namespace Zorvik {

void UITest::Start() {
    if (!myFile || !UIInterface::exists()) {
        Engine::Debug::LogError("UITest: " + std::string(!myFile ? "no layout file" : "no UI interface"));
        return;
    }
    iUIBase* ui = UIInterface::instance()->Create("UITest1", myFile->text(),
                                                  [this](UIMessage& message) { HandleMessages(message); });
    // Create returns the interface type; a panel of another class, or none, leaves the Ref empty.
    m_panel = Engine::Ref<UIBase>(dynamic_cast<UIBase*>(ui));
    if (!m_panel) return;
    // Bind gets addresses of members, so this component must outlive the panel.
    m_panel->Bind("Button1", &button1Col);
    m_panel->Bind("Button2", &button2Col);
    m_panel->Bind("Profile", &profilePic);
    m_panel->Bind("RightText", &rightText);
    m_panel->Bind("BottomText", &bottomText);
    // Set after binding, so the values go in through members the panel already knows.
    rightText.value(text1);
    profilePic.value(sprite);
}

void UITest::OnDestroy() {
    // The bindings point into this component: the panel goes first.
    if (m_panel && UIInterface::exists()) UIInterface::instance()->Close(m_panel.get());
    m_panel = {};
}

void UITest::HandleMessages(UIMessage& message) {
    zColour* colour = message.elementID == "Button1"   ? &button1Col
                      : message.elementID == "Button2" ? &button2Col
                                                       : nullptr;
    // Messages from other elements are ignored.
    if (!colour) return;
    if (message.message == Messages::GainFocus)
        colour->value(Engine::Color::red);
    else if (message.message == Messages::LoseFocus)
        colour->value(Engine::Color::blue);
}

void UITest::HandleGlobalUIMessages(const void*, UIMessage&) {}

void UITest::OnEnable() { EventHandlers::Add(MakeHandler(this, &UITest::HandleGlobalUIMessages)); }

// Builds the handler from the same object and method as OnEnable, so that it matches the one added
// there.
void UITest::OnDisable() { EventHandlers::Remove(MakeHandler(this, &UITest::HandleGlobalUIMessages)); }

}  // namespace Zorvik
