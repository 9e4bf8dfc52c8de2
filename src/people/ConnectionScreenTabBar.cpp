/*
 * Builds the tab bar through the connections screen's NodeUI and fills its single tab from the
 * scene's icon and colour. BuildTabBar has to succeed before SetTabActions or Refresh has any
 * effect, since both go through m_tabBar and do nothing while it is empty.
 */
#include "people/ConnectionScreenTabBar.h"

#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/TabBar.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenTabBar, "Zorvik.ConnectionScreenTabBar");

namespace Zorvik {

void ConnectionScreenTabBar::RegisterFields(Engine::ComponentFields<ConnectionScreenTabBar>& f) {
    f.Add("tabBarIconConnections", &ConnectionScreenTabBar::tabBarIconConnections);
    f.Add("tabBarColourConnections", &ConnectionScreenTabBar::tabBarColourConnections);
}

void ConnectionScreenTabBar::BuildTabBar() {
    // The icon and colour are copied here, so a later change to the scene fields doesn't reach the
    // tab until the next build. The empty braces leave the action unset.
    tabChoiceConnections = TabInfo{"Connections", tabBarIconConnections, {}, tabBarColourConnections, false};
    tabBarChoices = {tabChoiceConnections};
    NodeUI* ui = ConnectionScreenUI::nodeUI();
    if (!ui) return;
    Engine::GameObject* obj = ui->CreateTabBar(transform());
    TabBar* bar = obj ? obj->GetComponent<TabBar>() : nullptr;
    if (!bar) return;
    obj->SetActive(true);
    m_tabBar = Engine::Ref<TabBar>(bar);
    bar->Build<TabInfo>(
        Engine::Vector2(0, 300), tabBarChoices,
        [](const TabInfo& tab, BubbleNode2*) {
            // Calling an empty std::function throws, and the Connections tab has no action, so
            // this test is what makes selecting it harmless.
            if (tab.action) tab.action();
        },
        [](const TabInfo& tab, BubbleNode2* bubble) {
            if (!bubble) return;
            bubble->SetIcon(tab.icon);
            bubble->SetCutout(false);
            bubble->SetIconBG(tab.colour);
            if (bubble->labelBG) bubble->labelBG->color = tab.colour;
            bubble->SetLabelText(tab.label, true);
            bubble->SetLabelAlwaysVisible(true);
        });
}

void ConnectionScreenTabBar::SetTabActions(std::int32_t mask) {
    if (TabBar* bar = m_tabBar.get()) bar->SetAllSelectableMask(mask);
}

void ConnectionScreenTabBar::Refresh() {
    if (TabBar* bar = m_tabBar.get()) bar->RedecorateAll();
}

}  // namespace Zorvik
