/*
 * Runs a dialog from set-up to its single reported button. Press checks and logs the user's
 * choice, TickTimer waits for the time-out, and both end in ButtonPressed, which records the
 * button, closes the dialog and runs the callback. Once m_closing is set, further presses and
 * ticks do nothing.
 */
#include "ui/DialogBox.h"

#include <exception>

#include "backend/Analytics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

DialogBox::ClassState& DialogBox::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// The system menu's modal dialog layer: a menu of its own, kept across scene
// loads, made when first asked for (and again should it have been destroyed).
NodeUI& DialogBox::ui() {
    ClassState& state = Class();
    if (NodeUI* menu = state.modalMenu ? state.modalMenu->GetComponent<NodeUI>() : nullptr) return *menu;
    Engine::GameObject* obj = Engine::GameObject::Create("ModalDialogueBubbles");
    obj->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    NodeUI* menu = obj->AddComponent<NodeUI>();
    Engine::Object::DontDestroyOnLoad(obj);
    state.modalMenu = Engine::Ref<Engine::GameObject>(obj);
    return *menu;
}

DialogBox::DialogBox(DialogBoxParams params) : m_params(std::move(params)) {
    Class().lastButtonPressed = Buttons::none;
    // A Time of 0 or less means no time-out.
    if (m_params.Time > 0) {
        m_timing = true;
        m_timeLeft_s = m_params.Time;
    }
}

bool DialogBox::Press(Buttons button, const std::string& activation) {
    if (m_closing) return false;
    const Buttons set = m_params.Button;
    // A yesNo set accepts yes or no but not yesNo itself; a set of none accepts nothing.
    const bool offered = set == Buttons::yesNo ? (button == Buttons::yes || button == Buttons::no)
                                               : set != Buttons::none && button == set;
    if (!offered) return false;
    if (const auto name = m_params.AnalyticsNameOf(button)) {
        Analytics::LogEvent("UI", "SELECT", *name);
        Analytics::InterfaceAction(*name, activation);
    }
    ButtonPressed(button);
    return true;
}

void DialogBox::ButtonPressed(Buttons button) {
    if (m_closing) return;
    // Recorded and closed before the callback runs, so a press from inside it is refused. If the
    // callback sets up another dialog, the class-wide value returns to none while this one stays.
    m_buttonPressed = button;
    Class().lastButtonPressed = button;
    Close();
    if (!m_params.Action) return;
    if (m_params.ActionButton != Buttons::none && m_params.ActionButton != button) return;
    // The callback may show another dialog or close this one again: run a copy.
    auto action = m_params.Action;
    // A callback's exception is logged here, so Press still returns true.
    try {
        action(button);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void DialogBox::Close() {
    m_timing = false;
    m_closing = true;
}

void DialogBox::TickTimer(float deltaTime_s) {
    if (!m_timing || m_closing) return;
    // Checked before subtracting: with 1 s and frames of 0.5 s, two ticks bring the time to 0 and
    // the third reports.
    if (m_timeLeft_s <= 0) {
        m_timing = false;
        ButtonPressed(m_params.Button);
        return;
    }
    m_timeLeft_s -= deltaTime_s;
}

}  // namespace Zorvik
