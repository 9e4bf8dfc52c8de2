#pragma once
// The six-tab bar above the connections screen's list (Search, Friends,
// Suggested, Random, Pending, Blocked): built once, highlighted from the
// list view's filter.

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

class BubbleNode2;
class ConnectionScreenListView;
class TabBar;

class ConnectionScreenListTabBar : public BaseComponent {
public:
    // Bit i selects tab i in bar order.
    enum TabActions : std::int32_t {
        None = 0,
        TabSearch = 1,
        TabFriends = 2,
        TabSuggested = 4,
        TabRandom = 8,
        TabPending = 16,
        TabBlocked = 32,
        All = -1,
    };
    struct TabInfo {
        std::string label;
        std::shared_ptr<Engine::Sprite> icon;
        std::function<void(TabInfo&)> action;
        Engine::Color colour = Engine::Color::white;
        Engine::Color colourHighlight = Engine::Color::white;
        bool highlight = false;
        Engine::Ref<BubbleNode2> tabNode;
    };

    // Scene data.
    Engine::Ref<TabBar> tabBar;
    std::shared_ptr<Engine::Sprite> tabBarIconSearch;
    std::shared_ptr<Engine::Sprite> tabBarIconFriends;
    std::shared_ptr<Engine::Sprite> tabBarIconFriendsOfFriends;
    std::shared_ptr<Engine::Sprite> tabBarIconPending;
    std::shared_ptr<Engine::Sprite> tabBarIconBlocked;
    std::shared_ptr<Engine::Sprite> tabBarIconRandom;

    Engine::Ref<ConnectionScreenListView> m_view;
    bool m_hasCreated = false;
    // The tabs in bar order; the named ones index into it.
    std::vector<std::shared_ptr<TabInfo>> tabBarChoices;
    std::shared_ptr<TabInfo> tabChoiceSearch, tabChoiceFriends, tabChoiceSuggested, tabChoicePending,
        tabChoiceBlocked, tabChoiceRandomMatch;

    void BuildTabBar(ConnectionScreenListView* view);
    void Refresh();
    void SetTabActions(std::int32_t mask);
    void Disable() { SetTabActions(None); }
    void Enable() { SetTabActions(All); }
    void Destroy();
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenListTabBar>& f);

private:
    static void Decorate(const TabInfo& tab, BubbleNode2* bubble);
};

}  // namespace Zorvik
