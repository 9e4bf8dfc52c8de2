#pragma once
// Turns a bubble into an open/close help button: selecting it opens the
// help (once; a selection while open does nothing) and calls the open
// action; the owner closes it with close(), which calls the close action.

#include <cstdint>
#include <functional>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class MenuHelp : public BaseComponent {
public:
    enum class State : std::int32_t { Opened = 0, Closed = 1 };

    State HelpState = State::Closed;
    std::function<void()> m_on_open_action;
    std::function<void()> m_on_close_action;
    Engine::Ref<BubbleNode2> m_node;

    void open();
    void close();
    void onOpenHelp(BubbleNode2* node);
    void onCloseHelp(BubbleNode2* node);

    // Finds its bubble (own object, below, then above); without one it logs
    // and removes itself.
    void Start() override;

    static void RegisterFields(Engine::ComponentFields<MenuHelp>& f);
};

}  // namespace Zorvik
