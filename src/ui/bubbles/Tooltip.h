#pragma once
// Marks a tooltip object as one of a menu's widgets; destroying it through
// the menu does nothing of its own.

#include "ui/bubbles/UIWidget.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class Tooltip : public UIWidget {
public:
    void OnBecomeDestroyed() override {}

    static void RegisterFields(Engine::ComponentFields<Tooltip>& f);
};

}  // namespace Zorvik
