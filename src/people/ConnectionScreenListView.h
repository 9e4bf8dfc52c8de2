/*
 * Declares the state that scrolling, filtering and polling share, and implements the interface by
 * which the people model and the person menu reach this view. Scroll state comes in two parts:
 * m_scrollPosition and m_baseScrollPosition place the rows, while m_prevScrollVal, m_scrollDir,
 * m_lerpScroll and nextScrollPos serve the glide. The inline SelectTab methods pair a WhereSeen
 * filter with a tab for SetNewView; search and random matches need further steps and are defined
 * out of line.
 */
#pragma once
// The connections screen's second view: a scrolling list of people, one
// recycled row each, filtered by six tabs and sorted by name or last seen.
// The row at the selection slot is the selected person; beside the list
// that person's bubble is drawn with the session mates' and the session's
// name above. Owns its own people model, drives the scroll slider, swipes,
// a glide to the nearest row and a keyboard search polled once a second.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "people/ConnectionScreenInterface.h"
#include "people/ConnectionScreenListTabBar.h"
#include "people/People.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Engine {
class GameObject;
class RichTextBase;
class Template;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ConnectionScreenListEntry;
class ConnectionScreenPersonViews;
class NodeUI;
class UIPaneAnimator;
class VRSlider;

class ConnectionScreenListView : public BaseComponent, public ConnectionScreenInterface {
public:
    // none stands for the time before the first SetNewView and goes with no filter.
    enum class SelectedTab : std::int32_t { none = 0, Friends = 1, Suggested = 2, Pending = 3, Random = 4, Blocked = 5, Search = 6 };
    enum class SortBy : std::int32_t { name = 0, lastSeen = 1 };
    using TabInfo = ConnectionScreenListTabBar::TabInfo;

    static constexpr float mapWidth = 550;
    static constexpr float mapHeight = 800;
    static constexpr int kRandomPeople = 50;
    static constexpr double kSearchPoll_s = 1.0;
    static constexpr double kStatusEvery_s = 1.0;
    // Four passes a second, so a new selection reaches the bubbles within about a quarter of a
    // second once scrolling has ended.
    static constexpr double kSessionEvery_s = 0.25;

    // Scene data.
    Engine::Ref<ConnectionScreenPersonViews> m_connectionScreenViews;
    Engine::Ref<ConnectionScreenListTabBar> m_tabBar;
    Engine::Ref<BubbleNode2> m_bubbleViewButton;
    std::shared_ptr<Engine::Template> m_listEntry;
    Engine::Ref<Engine::Transform> m_listParent;
    Engine::Ref<Engine::Transform> sliderTransform;
    Engine::Ref<Engine::RichTextBase> m_sessionName;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;
    SortBy m_sortedBy = SortBy::name;
    // Init makes one row more than this.
    std::int32_t m_numberEntries = 5;
    float m_spacing = 100;
    // Height of the first row when the list rests at the top; each further row lies m_spacing
    // lower.
    float m_initialY = 200;

    std::unique_ptr<People> m_people;
    bool m_pauseUpdate = false;
    // Replaced on every session pass; between passes AddPendingConnection can add to it.
    PersonSet mPendingConnections;
    float m_scrollPosition = 0;
    // Scroll value of the window's upper edge, held between m_scrollPosition minus 4 spacings and
    // m_scrollPosition itself.
    float m_baseScrollPosition = 0;
    // In display order. m_selected and the row indices point into it and lose their meaning at the
    // next SortList.
    std::vector<PersonPtr> sortedPeople;
    // Raised during Init and SetNewView and handed to each row that is given a person.
    bool forceRedraw = false;
    std::vector<Engine::Ref<ConnectionScreenListEntry>> m_entries;
    // Empty until the list first holds two people, and again after Unload.
    Engine::Ref<VRSlider> m_slider;
    SelectedTab selectedTab = SelectedTab::none;
    Engine::Color currentColour = Engine::Color::white;
    Engine::Color highlightColour = Engine::Color::white;
    // Set when typed text is submitted; it ends the keyboard polling.
    bool doneInput = false;
    // Covers both the dragging and the glide after it, whereas m_scrollToFinal covers the glide
    // alone.
    bool m_scrolling = false;
    bool m_scrollToFinal = false;
    WhereSeen mCurrentFilter = WhereSeen::Friend;
    Engine::CoroutineHandle mRandomSearchTask;
    bool m_init = false;
    Engine::Vector2 mapOrigin;
    Engine::Vector2 m_stereoOrigin{250, 112};
    Engine::Ref<NodeUI> m_nodeUI;
    // The last position asked for by slider or swipe; during a glide, the position reached so far.
    float m_prevScrollVal = 0;
    // Either 1 or -1; a callback that does not change the position counts as 1.
    float m_scrollDir = 1;
    float m_lerpScroll = 0;
    // A whole number of spacings within the list's range, so the glide ends with a row exactly on
    // the selection.
    float nextScrollPos = 0;
    std::int32_t m_selected = 0;
    Engine::Ref<BubbleNode2> pf;
    Engine::Ref<BubbleNode2> pm;
    // The selected person and the session mates, as last handed to the person views.
    PersonSet bubbleFolk;
    std::string m_lastSearch;

    // ConnectionScreenInterface.
    bool IsBubbleView() const override { return false; }
    void Refresh() override;
    void SearchDone() override;
    const Engine::CoroutineHandle& randomSearchTask() const override { return mRandomSearchTask; }
    void randomSearchTask(Engine::CoroutineHandle task) override { mRandomSearchTask = std::move(task); }
    WhereSeen currentFilter() const override { return mCurrentFilter; }
    void currentFilter(WhereSeen filter) override { mCurrentFilter = filter; }
    void ResetPulse() override;
    void RefreshStatus() override;
    // The view keeps ownership. The result is null before Init and after Unload or OnDestroy, so
    // callers have to test it.
    People* people() const override { return m_people.get(); }
    PersonPtr Self() const override { return m_people ? m_people->Self : nullptr; }
    const PersonSet* pendingConnections() const override { return &mPendingConnections; }
    // A null person is ignored, so the set never gains an empty entry here.
    void AddPendingConnection(const PersonPtr& person) override {
        if (person) mPendingConnections.insert(person);
    }
    UIPaneAnimator* paneAnimator() const override;
    bool pauseUpdate() const override { return m_pauseUpdate; }
    void pauseUpdate(bool pause) override { m_pauseUpdate = pause; }

    void Init();
    Engine::Coroutine Unload();
    void SelectTabSearch(TabInfo& info);
    void SelectTabFriends(TabInfo& info) { SetNewView(WhereSeen::Friend, SelectedTab::Friends, info); }
    void SelectTabSuggested(TabInfo& info) { SetNewView(WhereSeen::Suggested, SelectedTab::Suggested, info); }
    // The one tab that joins two flags: people with a friend request pending and people with mail
    // outstanding share a list.
    void SelectTabPending(TabInfo& info) {
        SetNewView(WhereSeen::PendingFriend | WhereSeen::OutstandingMail, SelectedTab::Pending, info);
    }
    void SelectTabBlocked(TabInfo& info) { SetNewView(WhereSeen::BlockedList, SelectedTab::Blocked, info); }
    void SelectedTabRandomMatch(TabInfo& info);
    void SetNewView(WhereSeen filter, SelectedTab tab, const TabInfo& info);
    void SelectPerson(std::int32_t index);
    void SortList();
    void SetScrollSlider();
    void ShowScrollBar();
    void HideScrollBar();
    void SetScrollPosition(float scroll);
    void SetScrollPosCallback(VRSlider* slider, float value, bool final);
    void UpdateScrollPos();
    void SearchQuery(const std::string& text);
    void SearchQueryKeyboardBack();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenListView>& f);

private:
    int Count() const { return static_cast<int>(sortedPeople.size()); }
    float SliderValueFor(float scroll) const;
    void SessionPass();
    void RebuildPendingConnections();
    void Swipe();
    Engine::Coroutine StatusTask();
    Engine::Coroutine SessionTask();
    Engine::Coroutine KeyboardSearchTask();
    Engine::Coroutine TypedSearch(std::string text);
    // Returns a handle that may belong to the screen's root, so it has to be stopped through
    // StopSearch.
    Engine::CoroutineHandle RunOnScreen(Engine::Coroutine task);
    void StopSearch();
    // Holds either the keyboard polling or the search for submitted text, one at a time.
    Engine::CoroutineHandle m_searchTask;
};

}  // namespace Zorvik
