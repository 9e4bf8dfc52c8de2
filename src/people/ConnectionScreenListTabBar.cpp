/*
 * Builds the six tabs once and keeps their highlights in line with the list view's filter. A tap
 * runs the tab's action, which asks the view to change its selection; the highlight itself is
 * worked out in Refresh, which reads the filter back from the view. The TabInfo objects are shared
 * between the named members, tabBarChoices and the bar's callbacks, so a flag set through a named
 * member is what Decorate sees when it next draws that tab.
 */
#include "people/ConnectionScreenListTabBar.h"

#include "people/ConnectionScreenListView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/TabBar.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenListTabBar, "Zorvik.ConnectionScreenListTabBar");

namespace Zorvik {

void ConnectionScreenListTabBar::RegisterFields(Engine::ComponentFields<ConnectionScreenListTabBar>& f) {
    using C = ConnectionScreenListTabBar;
    f.Add("tabBar", &C::tabBar);
    f.Add("tabBarIconSearch", &C::tabBarIconSearch);
    f.Add("tabBarIconFriends", &C::tabBarIconFriends);
    f.Add("tabBarIconFriendsOfFriends", &C::tabBarIconFriendsOfFriends);
    f.Add("tabBarIconPending", &C::tabBarIconPending);
    f.Add("tabBarIconBlocked", &C::tabBarIconBlocked);
    f.Add("tabBarIconRandom", &C::tabBarIconRandom);
}

void ConnectionScreenListTabBar::BuildTabBar(ConnectionScreenListView* view) {
    // Later calls only refresh: the view passed in is ignored then, and the tabs keep acting on
    // the one given first.
    if (m_hasCreated) {
        Refresh();
        return;
    }
    m_view = Engine::Ref<ConnectionScreenListView>(view);
    // A colour name that NodeUI doesn't know falls back to white instead of failing.
    auto colour = [](const char* name) { return NodeUI::GlobalColour(name).value_or(Engine::Color::white); };
    auto tab = [&](const char* label, const std::shared_ptr<Engine::Sprite>& icon, const char* c, const char* ch,
                   std::function<void(TabInfo&)> action) {
        auto info = std::make_shared<TabInfo>();
        info->label = label;
        info->icon = icon;
        info->action = std::move(action);
        info->colour = colour(c);
        info->colourHighlight = colour(ch);
        return info;
    };
    // Each action reaches the view through the handle: a tab outliving it does nothing.
    auto on = [this](auto fn) {
        // Copies fn into the returned closure, because the parameter is gone once the outer lambda
        // returns. The view is looked up on each tap rather than captured as a raw pointer.
        return [this, fn](TabInfo& info) {
            if (ConnectionScreenListView* v = m_view.get()) fn(*v, info);
        };
    };
    using V = ConnectionScreenListView;
    tabChoiceSearch = tab("Search", tabBarIconSearch, "ColourSearch", "ColourSearchHighlight",
                          on([](V& v, TabInfo& i) { v.SelectTabSearch(i); }));
    tabChoiceFriends = tab("Friends", tabBarIconFriends, "ColourFriends", "ColourFriendsHighlight",
                           on([](V& v, TabInfo& i) { v.SetNewView(WhereSeen::Friend, V::SelectedTab::Friends, i); }));
    tabChoiceSuggested =
        tab("Suggested", tabBarIconFriendsOfFriends, "ColourFriendsOfFriends", "ColourFriendsOfFriendsHighlight",
            on([](V& v, TabInfo& i) { v.SetNewView(WhereSeen::Suggested, V::SelectedTab::Suggested, i); }));
    tabChoiceRandomMatch = tab("Random", tabBarIconRandom, "ColourRandom", "ColourRandomHighlight",
                               on([](V& v, TabInfo& i) { v.SelectedTabRandomMatch(i); }));
    tabChoicePending = tab("Pending", tabBarIconPending, "ColourPending", "ColourPendingHighlight",
                           on([](V& v, TabInfo& i) {
                               // Shows two kinds of entry under one tab, though Refresh tests only
                               // the PendingFriend bit to light it.
                               v.SetNewView(WhereSeen::PendingFriend | WhereSeen::OutstandingMail,
                                            V::SelectedTab::Pending, i);
                           }));
    tabChoiceBlocked = tab("Blocked", tabBarIconBlocked, "ColourBlocked", "ColourBlockedHighlight",
                           on([](V& v, TabInfo& i) { v.SetNewView(WhereSeen::BlockedList, V::SelectedTab::Blocked, i); }));
    // Marks Friends as the starting tab. It is set before Build so that the flag is already there
    // when the decorate callback runs.
    tabChoiceFriends->highlight = true;
    // This order must match the TabActions bits, where bit i stands for entry i. Random is entry 3
    // and Pending entry 4, giving 8 and 16, so moving a tab here means changing the enum too. The
    // order in which the named members are declared differs and has no effect.
    tabBarChoices = {tabChoiceSearch, tabChoiceFriends, tabChoiceSuggested,
                     tabChoiceRandomMatch, tabChoicePending, tabChoiceBlocked};
    if (TabBar* bar = tabBar.get()) {
        bar->Build<std::shared_ptr<TabInfo>>(
            Engine::Vector2(0, 320), tabBarChoices,
            [](const std::shared_ptr<TabInfo>& t, BubbleNode2*) {
                if (t->action) t->action(*t);
            },
            [](const std::shared_ptr<TabInfo>& t, BubbleNode2* bubble) {
                // Records the bubble in the tab, so that code holding a TabInfo can reach its
                // node.
                t->tabNode = Engine::Ref<BubbleNode2>(bubble);
                Decorate(*t, bubble);
            });
    }
    m_hasCreated = true;
}

void ConnectionScreenListTabBar::Decorate(const TabInfo& tab, BubbleNode2* bubble) {
    if (!bubble) return;
    bubble->SetIcon(tab.icon);
    bubble->SetCutout(false);
    bubble->SetLabelText(tab.label, true);
    bubble->SetLabelAlwaysVisible(true);
    const Engine::Color grey(0.5f, 0.5f, 0.5f, 1);
    const Engine::Color lightGrey(0.75f, 0.75f, 0.75f, 1);
    // The icon keeps its own colour when not highlighted, while the label background and text turn
    // grey, so an inactive tab can still be told apart by colour.
    bubble->SetIconBG(tab.highlight ? tab.colourHighlight : tab.colour);
    if (bubble->labelBG) bubble->labelBG->color = tab.highlight ? tab.colourHighlight : grey;
    if (Engine::RichTextLabel* label = bubble->label()) label->color = tab.highlight ? Engine::Color::white : lightGrey;
}

void ConnectionScreenListTabBar::Refresh() {
    ConnectionScreenListView* view = m_view.get();
    // Before BuildTabBar has run there is no view and the named tabs are null, so this return also
    // protects the dereferences below.
    if (!view || tabBarChoices.empty()) return;
    const WhereSeen filter = view->currentFilter();
    // Each flag is tested on its own bit, so a filter combining several sources lights several
    // tabs: Friend together with Suggested highlights both.
    tabChoiceSearch->highlight = HasAny(filter, WhereSeen::SearchResult);
    tabChoiceFriends->highlight = HasAny(filter, WhereSeen::Friend);
    tabChoiceSuggested->highlight = HasAny(filter, WhereSeen::Suggested);
    tabChoiceRandomMatch->highlight = HasAny(filter, WhereSeen::RandomMatch);
    tabChoiceBlocked->highlight = HasAny(filter, WhereSeen::BlockedList);
    tabChoicePending->highlight = HasAny(filter, WhereSeen::PendingFriend);
    // Comes last because decorating reads the highlight flags set above.
    if (TabBar* bar = tabBar.get()) bar->RedecorateAll();
}

// The mask replaces the selectable set for the whole bar. For example, TabFriends | TabPending is
// 2 + 16 = 18, which leaves entries 1 and 4 selectable; None disables them all, and All, being -1,
// has every bit set.
void ConnectionScreenListTabBar::SetTabActions(std::int32_t mask) {
    if (TabBar* bar = tabBar.get()) bar->SetAllSelectableMask(mask);
}

void ConnectionScreenListTabBar::Destroy() {
    // The bar's items go first, while the bar can still be reached through its handle.
    if (TabBar* bar = tabBar.get()) bar->DestroyItems();
    // Destroys the object this component sits on immediately, so nothing may use the component's
    // members after this call.
    Engine::Object::DestroyImmediate(gameObject());
}

}  // namespace Zorvik
