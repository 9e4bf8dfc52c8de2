#pragma once
// A 3D object that the interaction controller's ray can select: told when
// the pointer enters and leaves it, and when it is tapped, backed out of or
// cancelled while under the pointer.

namespace Zorvik {

class InteractionObject {
public:
    virtual ~InteractionObject() = default;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnCancel() = 0;
    virtual void OnTap() = 0;
    virtual void OnBack() = 0;
};

}  // namespace Zorvik
