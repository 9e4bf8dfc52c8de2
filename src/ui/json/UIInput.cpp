/*
 * Polls the tap and fire inputs on each Update, folds them into a single Fire state and forwards
 * it to UIInterface when that singleton exists.
 */
#include "ui/json/UIInput.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/json/UIInterface.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIInput, "Zorvik.UIInput");

namespace Zorvik {

void UIInput::RegisterFields(Engine::ComponentFields<UIInput>& f) { f.Add("m_inputEnabled", &UIInput::m_inputEnabled); }

void UIInput::Update() {
    if (m_inputEnabled) ReadButtons();
}

void UIInput::ReadButtons() {
    ButtonState state;
    // Down is tested before Held and Held before Released, so a frame in which several hold sends
    // just the first match; with none, nothing is sent.
    if (ZorvikInput::GetButtonDownTap() || ZorvikInput::GetButtonDownFire1())
        state = ButtonState::Down;
    else if (ZorvikInput::GetButtonTap() || ZorvikInput::GetButtonFire1())
        state = ButtonState::Held;
    else if (ZorvikInput::GetButtonUpTap() || ZorvikInput::GetButtonUpFire1())
        state = ButtonState::Released;
    else
        return;
    HandleButton(ButtonID::Fire, state);
}

void UIInput::HandleButton(ButtonID button, ButtonState state) {
    if (UIInterface::exists()) UIInterface::instance()->SendButtonPress(button, state);
}

}  // namespace Zorvik
