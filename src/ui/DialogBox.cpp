#include "ui/DialogBox.h"

#include "ui/NodeUI.h"

namespace Zorvik {

NodeUI& DialogBox::ui() { return NodeUI::Current(); }

bool DialogBox::Press(Buttons button) {
    if (closed()) return false;
    const Buttons set = m_params.m_buttons;
    const bool offered = set == Buttons::yesNo ? (button == Buttons::yes || button == Buttons::no) : button == set;
    if (!offered) return false;
    m_buttonPressed = button;
    return true;
}

}  // namespace Zorvik
