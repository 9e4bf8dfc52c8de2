#pragma once
// One dialog shown to the user. Headless: it keeps its description and lets
// a caller press one of its buttons (Press), as the user's select of a
// button bubble would.
//
// A press or the time-out reports a button: it is recorded in m_buttonPressed
// and in the class-wide m_lastButtonPressed, the dialog closes and its
// callback runs when its filter lets that button through. A dialog closed
// from code (Close) reports nothing. The recorded button stays readable
// after the close.

#include <string>

#include "foundation/DialogBoxParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NodeUI;

class DialogBox {
public:
    using Buttons = DialogButtons;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Buttons lastButtonPressed = Buttons::none;
        // The object of the modal dialog layer's menu.
        Engine::Ref<Engine::GameObject> modalMenu;
    };
    static ClassState& Class();

    explicit DialogBox(DialogBoxParams params);

    // The system menu's modal dialog layer (one menu per runtime).
    static NodeUI& ui();

    // The button most recently reported by any dialog; none again whenever
    // a dialog is set up.
    static Buttons m_lastButtonPressed() { return Class().lastButtonPressed; }

    const DialogBoxParams& params() const noexcept { return m_params; }
    const std::string& text() const noexcept { return m_params.m_text; }
    bool open() const noexcept { return !m_closing; }
    bool closed() const noexcept { return m_closing; }
    // Seconds left of a time-out; 0 without one.
    float timeLeft() const noexcept { return m_timeLeft_s; }

    // The user presses a button of the dialog's set (yes or no for yesNo,
    // else the set's own button): its analytics name is logged when the
    // description gives one, then the button is reported. False, changing
    // nothing, for a button the dialog does not offer or a closed dialog.
    // `activation`: the kind of control that selected it.
    bool Press(Buttons button, const std::string& activation = "Gaze");
    // Reports a button (a press or the time-out): records it, closes the
    // dialog, runs the callback when its filter is none or that button.
    void ButtonPressed(Buttons button);
    // Closes without reporting a button; the time-out stops.
    void Close();

    // One frame of the time-out (NodeUI runs it): reports Button once the
    // time is up.
    void TickTimer(float deltaTime_s);

    Buttons m_buttonPressed = Buttons::none;

private:
    DialogBoxParams m_params;
    bool m_closing = false;
    bool m_timing = false;
    float m_timeLeft_s = 0;
};

}  // namespace Zorvik
