#include "ui/VRBox.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

VRBox::ClassState& VRBox::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

bool VRBox::Press(DialogButtons button) {
    ClassState& c = Class();
    if (!c.open || !c.waitingForButton) return false;
    const DialogButtons offered = c.open->buttons;
    const bool allowed = offered == DialogButtons::yesNo
                             ? (button == DialogButtons::yes || button == DialogButtons::no)
                             : button == offered;
    if (!allowed) return false;
    c.buttonPressed = button;
    c.waitingForButton = false;
    c.open.reset();
    return true;
}

}  // namespace Zorvik
