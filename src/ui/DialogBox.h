#pragma once
// One dialog shown to the user. Headless: it keeps its description and lets
// a caller press one of its buttons (Press).

#include <optional>

#include "ui/DialogBoxParams.h"

namespace Zorvik {

class NodeUI;

class DialogBox {
public:
    using Buttons = DialogButtons;

    explicit DialogBox(DialogBoxParams params) : m_params(std::move(params)) {}

    // The UI owner that shows dialogs (one per runtime).
    static NodeUI& ui();

    const DialogBoxParams& params() const noexcept { return m_params; }
    const std::string& text() const noexcept { return m_params.m_text; }
    bool closed() const noexcept { return m_buttonPressed.has_value(); }

    // Presses a button of the dialog's set (yes or no for yesNo, else the set's
    // own button) and closes it; returns false, changing nothing, for a button
    // the dialog does not offer or a dialog already closed.
    bool Press(Buttons button);

    // Set once a button has been pressed.
    std::optional<Buttons> m_buttonPressed;

private:
    DialogBoxParams m_params;
};

}  // namespace Zorvik
