#pragma once
// Reads the tap and primary fire buttons once a frame (through the app's
// input wrapper) and hands their state to the JSON UI facade, where a
// release while an element has the focus selects it.

#include <cstdint>

#include "foundation/Singleton.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class UIInput : public Singleton<UIInput> {
public:
    enum class ButtonID : std::int32_t { Fire = 0 };
    enum class ButtonState : std::int32_t { Down = 0, Held = 1, Released = 2 };

    bool m_inputEnabled = true;

    virtual void HandleButton(ButtonID button, ButtonState state);
    virtual void ReadButtons();

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<UIInput>& f);
};

}  // namespace Zorvik
