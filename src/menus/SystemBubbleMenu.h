#pragma once
// The system menu's bubble menu: shown while its component is enabled on an
// active object.

#include "foundation/BaseComponent.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SystemBubbleMenu : public BaseComponent {
public:
    // True while a system bubble menu is shown.
    static bool IsActive() { return Class().shown > 0; }

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        int shown = 0;
    };
    static ClassState& Class();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_counted = false;
};

}  // namespace Zorvik
