#pragma once
// A box panel opened by NodeUI::CreateBox. Only one box is open at a time,
// so its state is class-wide: waitingForButton stays true until a button of
// the open box is pressed, and buttonPressed is then the pressed button.
// Headless: a caller presses a button with Press.

#include <optional>
#include <string>

#include "foundation/DialogBoxParams.h"
#include "foundation/VRBoxParams.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class VRBox {
public:
    using Params = VRBoxParams;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool waitingForButton = false;
        DialogButtons buttonPressed = DialogButtons::OK;
        std::optional<Params> open;  // the open box, none once answered
    };
    static ClassState& Class();
    static bool waitingForButton() { return Class().waitingForButton; }
    static DialogButtons buttonPressed() { return Class().buttonPressed; }

    // Presses a button of the open box (yes or no for yesNo, else its own
    // button); false, changing nothing, without an open box or for a button
    // it does not offer.
    static bool Press(DialogButtons button);
};

}  // namespace Zorvik
