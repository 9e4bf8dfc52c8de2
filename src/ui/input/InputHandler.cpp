#include "ui/input/InputHandler.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/InteractionController.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InputHandler, "Zorvik.InputHandler");

namespace Zorvik {

void InputHandler::Wake() {
    Singleton<InputHandler>::Wake();
    if (instance() != this) return;  // a second handler stays unregistered
    ScreenFade::SetInputHandler(this, [] { disableAllInput(); }, [] { enableAllInput(); });
}

void InputHandler::Teardown() {
    Singleton<InputHandler>::Teardown();
    ScreenFade::RemoveInputHandler(this);
}

void InputHandler::disableAllInput() {
    InteractionController::DisableInput();
    if (exists()) instance()->DisableAll();
}

void InputHandler::enableAllInput() {
    InteractionController::EnableInput();
    if (exists()) instance()->EnableAll();
}

void InputHandler::DisableAll() {
    m_inputDisabled = true;
    m_gazeTarget.reset();
    m_tapCount = 0;
    m_held = false;
    m_uiItem.reset();
    m_swipeState = SwipeState::None;
    m_swipeDeltaCurrent = Engine::Vector2(0, 0);
}

void InputHandler::EnableAll() { m_inputDisabled = false; }

}  // namespace Zorvik
