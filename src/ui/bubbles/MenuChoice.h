#pragma once
// A labelled, iconed choice with an action, and the class-level layout of a
// list of choices as a small grid of bubbles (the person menu's).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace Engine {
class Sprite;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class NodeUI;

class MenuChoice {
public:
    using Decorator = std::function<void(const MenuChoice&, BubbleNode2*)>;

    MenuChoice() = default;
    MenuChoice(std::string label, std::shared_ptr<Engine::Sprite> icon, std::function<void()> action);

    std::string label;
    std::shared_ptr<Engine::Sprite> icon;
    std::function<void()> action;

    // Icon, solid look, the label (with speech) always visible.
    static const Decorator& decorator();
    // A grid named "PersonMenu" made by ui and built from the choices, 56 x 56 bubbles 20 apart.
    static Grid* CreateGrid(NodeUI* ui, const std::vector<MenuChoice>& choices, const Engine::Vector2& basePosition,
                            int columns, int rows);

    bool operator==(const MenuChoice& other) const { return label == other.label && icon == other.icon; }
};

inline const std::string& ToText(const MenuChoice& choice) { return choice.label; }

}  // namespace Zorvik
