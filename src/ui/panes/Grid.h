#pragma once
// A grid of bubbles in columns on a pane. Here only as far as the pane
// stack needs it: a pane that carries a grid has its items destroyed when it
// is popped.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class Grid : public BaseComponent {
public:
    // The bubbles of each column, left first.
    std::vector<std::vector<Engine::Ref<BubbleNode2>>> columns;

    // Destroys every bubble of every column and forgets them; nothing without items.
    void DestroyItems();
    bool empty() const noexcept { return columns.empty(); }

    static void RegisterFields(Engine::ComponentFields<Grid>& f);
};

}  // namespace Zorvik
