/*
 * Builds a grid with one choice per cell: the shared decorator dresses each bubble from its
 * choice, and selecting a bubble runs that choice's action.
 */
#include "ui/bubbles/MenuChoice.h"

#include <utility>

#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"

namespace Zorvik {

// The arguments are taken by value and moved, so a caller passing temporaries pays for no copies.
MenuChoice::MenuChoice(std::string l, std::shared_ptr<Engine::Sprite> i, std::function<void()> a)
    : label(std::move(l)), icon(std::move(i)), action(std::move(a)) {}

const MenuChoice::Decorator& MenuChoice::decorator() {
    // Set once, the first time the class is used; it holds no state.
    static const Decorator dress = [](const MenuChoice& choice, BubbleNode2* bubble) {
        if (!bubble) return;
        bubble->SetIcon(choice.icon);
        bubble->SetCutout(false);
        bubble->SetLabelText(choice.label, true);
        bubble->SetLabelAlwaysVisible(true);
    };
    return dress;
}

Grid* MenuChoice::CreateGrid(NodeUI* ui, const std::vector<MenuChoice>& choices, const Engine::Vector2& basePosition,
                             int columns, int rows) {
    // Null comes back without a ui or a grid, so callers must check the result.
    if (!ui) return nullptr;
    Grid* grid = ui->CreateGrid("PersonMenu");
    if (!grid) return nullptr;
    grid->Build<MenuChoice>(
        choices, columns, rows, 56, 56, 20,
        [](const MenuChoice& choice, BubbleNode2*) {
            // A default-made choice has no action, and calling an empty std::function would throw.
            if (choice.action) choice.action();
        },
        basePosition, decorator());
    return grid;
}

}  // namespace Zorvik
