#include "ui/panes/Grid.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Grid, "Zorvik.Grid");

namespace Zorvik {

void Grid::RegisterFields(Engine::ComponentFields<Grid>&) {}

void Grid::DestroyItems() {
    if (columns.empty()) return;
    // The list goes first: destroying a bubble may come back to the grid.
    auto items = std::move(columns);
    columns.clear();
    for (auto& column : items)
        for (auto& bubble : column)
            if (bubble) bubble->OnBecomeDestroyed();
}

}  // namespace Zorvik
