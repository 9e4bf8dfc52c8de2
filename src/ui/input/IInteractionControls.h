#pragma once
// Select input that replaces the tap and primary buttons of the interaction
// controller while it is set (InteractionController::SetCustomControls).

namespace Zorvik {

class IInteractionControls {
public:
    virtual ~IInteractionControls() = default;
    virtual bool SelectHeld() const = 0;
    virtual bool SelectDown() const = 0;
    virtual bool SelectUp() const = 0;
};

}  // namespace Zorvik
