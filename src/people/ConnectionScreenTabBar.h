/*
 * Holds the scene's icon and colour, the tabs made from them and a reference to the built bar.
 */
#pragma once
// A one-tab bar ("Connections") the connections screen's scene data may
// carry; selecting its tab does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class TabBar;

class ConnectionScreenTabBar : public BaseComponent {
public:
    // Single bits that can be joined into the mask for SetTabActions: TabFriends | TabSearch is 1
    // + 32 = 33. All is -1, which has all 32 bits set.
    enum TabActions : std::int32_t {
        None = 0,
        TabFriends = 1,
        TabSuggested = 2,
        TabShowAll = 4,
        TabRandom = 8,
        TabBlocked = 16,
        TabSearch = 32,
        All = -1,
    };
    struct TabInfo {
        std::string label;
        std::shared_ptr<Engine::Sprite> icon;
        std::function<void()> action;
        Engine::Color colour;
        bool alsoColourBackground = false;
    };

    std::shared_ptr<Engine::Sprite> tabBarIconConnections;
    Engine::Color tabBarColourConnections = Engine::Color::white;
    // Empty until BuildTabBar has obtained a bar.
    Engine::Ref<TabBar> m_tabBar;
    std::vector<TabInfo> tabBarChoices;
    // tabBarChoices holds a copy of this, so changing one leaves the other as it was.
    TabInfo tabChoiceConnections;

    void BuildTabBar();
    void SetTabActions(std::int32_t mask);
    void Refresh();
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenTabBar>& f);
};

}  // namespace Zorvik
