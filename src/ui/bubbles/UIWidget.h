#pragma once
// A widget a menu destroys with its graph (boxes, sliders, tooltips). A
// widget removes itself from its menu's list (NodeUI::RemoveWidget) when it
// goes.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class UIWidget : public BaseComponent {
public:
    virtual void OnBecomeDestroyed() = 0;
};

}  // namespace Zorvik
