/*
 * Shows a filtered, sorted list of people on a handful of recycled rows and keeps slider, swipes
 * and selection in step with it. A tab choice goes through SetNewView, which sets filter and
 * colours; SortList then fills sortedPeople, and SetScrollPosition lays the rows over it and
 * derives the selected index. Slider and swipe input both pass through SetScrollPosCallback, whose
 * final call starts a glide that UpdateScrollPos runs from Update. Two coroutines started in
 * OnEnable poll status and the selected person's session, while the search coroutine prefers the
 * screen's root.
 */
#include "people/ConnectionScreenListView.h"

#include <algorithm>
#include <cmath>

#include "foundation/SceneObjectExt.h"
#include "people/ConnectionScreenListEntry.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "people/PersonView.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/FlatKeyboard.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRSlider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenListView, "Zorvik.ConnectionScreenListView");

namespace Zorvik {

namespace {
// Nearest integer, halves to even.
float RoundHalfEven(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); }

// Reads whichever keyboard is in use: the text of keyboard2D where there is one, else InputString.
// With no keyboard up the result is empty, which KeyboardSearchTask treats like a cleared query.
std::string KeyboardText() {
    FlatKeyboard* keyboard = FlatKeyboard::Current();
    if (!keyboard) return {};
    return keyboard->keyboard2D ? keyboard->keyboard2D->text() : keyboard->InputString;
}
}  // namespace

// Each string is the name a field is registered under, apart from the C++ name, so a renamed
// member keeps its registered name as long as the string stays. m_sortedBy is not registered and
// keeps its default from the header unless code sets it.
void ConnectionScreenListView::RegisterFields(Engine::ComponentFields<ConnectionScreenListView>& f) {
    using C = ConnectionScreenListView;
    f.Add("m_connectionScreenViews", &C::m_connectionScreenViews);
    f.Add("m_tabBar", &C::m_tabBar);
    f.Add("m_bubbleViewButton", &C::m_bubbleViewButton);
    f.Add("m_listEntry", &C::m_listEntry);
    f.Add("m_listParent", &C::m_listParent);
    f.Add("sliderTransform", &C::sliderTransform);
    f.Add("m_sessionName", &C::m_sessionName);
    f.Add("m_paneAnimator", &C::m_paneAnimator);
    f.Add("m_numberEntries", &C::m_numberEntries);
    f.Add("m_spacing", &C::m_spacing);
    f.Add("m_initialY", &C::m_initialY);
}

UIPaneAnimator* ConnectionScreenListView::paneAnimator() const { return m_paneAnimator.get(); }

// OnEnable calls this while m_init is false, and m_init is set at the very end because StatusTask
// waits for it. The rows and the people model both have to exist before SetNewView sorts the
// people and lays the rows over them.
void ConnectionScreenListView::Init() {
    // SetNewView returns early for the tab already shown, so the tab starts as none or the first
    // call further down would be skipped.
    selectedTab = SelectedTab::none;
    m_scrolling = false;
    m_scrollToFinal = false;
    forceRedraw = true;
    m_nodeUI = Engine::Ref<NodeUI>(ConnectionScreenUI::nodeUI());
    ConnectionScreenListEntry::shared().m_connectionScreenList = Engine::Ref<ConnectionScreenListView>(this);
    if (ConnectionScreenListTabBar* bar = m_tabBar.get()) bar->BuildTabBar(this);
    // One row beyond m_numberEntries covers positions between two rows. With the defaults and a
    // base position of 250, the first row sits 50 above its resting place and a sixth row fills
    // the bottom.
    const int rows = m_numberEntries + 1;
    if (static_cast<int>(m_entries.size()) != rows && m_listEntry) {
        m_entries.clear();
        for (int i = 0; i < rows; ++i) {
            Engine::GameObject* row =
                SceneObjectExt::CloneTemplate(m_listEntry, transform(), "ScreenListLine" + std::to_string(i), false);
            // A clone that fails is left out, so m_entries can be shorter than rows.
            // SetScrollPosition therefore counts m_entries and not m_numberEntries.
            if (!row) continue;
            if (m_listParent) row->transform()->SetParent(m_listParent.get(), true);
            // Scale and position are reset after the reparenting, so the row starts at its
            // parent's origin whatever SetParent did to its local values.
            row->transform()->SetLocalScale(Engine::Vector3::one);
            row->transform()->SetLocalPosition(Engine::Vector3::zero);
            if (auto* entry = row->GetComponent<ConnectionScreenListEntry>())
                m_entries.emplace_back(entry);
            row->SetActive(true);
        }
    }
    if (BubbleNode2* button = m_bubbleViewButton.get()) {
        button->InitIsolateAtCurrent(BubbleType::Select);
        button->SetAction([](BubbleNode2*) {
            if (UIStack::exists()) UIStack::instance()->Pop();
        });
    }
    m_people = std::make_unique<People>();
    m_people->Init(this);
    if (ConnectionScreenListTabBar* bar = m_tabBar.get(); bar && bar->tabChoiceFriends)
        SetNewView(WhereSeen::Friend, SelectedTab::Friends, *bar->tabChoiceFriends);
    else
        SetNewView(WhereSeen::Friend, SelectedTab::Friends, TabInfo{});
    // The origin has to be copied before Enable, which receives it together with the map size.
    mapOrigin = m_stereoOrigin;
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get())
        views->Enable(this, mapWidth, mapHeight, mapOrigin);
    forceRedraw = false;
    m_init = true;
}

// OnDisable stops the coroutines, so both are started again on every enable.
void ConnectionScreenListView::OnEnable() {
    if (!m_init) Init();
    StartCoroutine(StatusTask());
    StartCoroutine(SessionTask());
}

void ConnectionScreenListView::OnDisable() {
    // Covered by the search keyboard, the search goes on; otherwise it stops with the view.
    if (!FlatKeyboard::IsActive()) StopSearch();
    StopAllCoroutines();
    // The handle is dropped with the coroutine it stood for; SelectedTabRandomMatch would
    // otherwise try to stop it a second time.
    mRandomSearchTask = {};
}

void ConnectionScreenListView::OnDestroy() { m_people.reset(); }

// Keeps the scroll position, unlike SearchDone and SetNewView, which go back to the top. Sorting
// comes first because the slider's visibility and rates depend on the new count.
void ConnectionScreenListView::Refresh() {
    SortList();
    SetScrollSlider();
    SetScrollPosition(m_scrollPosition);
}

void ConnectionScreenListView::SearchDone() {
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true, true);
    SortList();
    SetScrollSlider();
    SetScrollPosition(0);
}

void ConnectionScreenListView::ResetPulse() {
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->ResetPulse();
}

void ConnectionScreenListView::RefreshStatus() {
    if (m_people) m_people->RefreshStatus();
}

// Choosing the tab already shown does nothing, so a caller that needs a redraw in that case must
// do it itself. Otherwise the old tab's search, keyboard and bubbles go first, then the list is
// sorted, scrolled to the top and drawn with forceRedraw set.
void ConnectionScreenListView::SetNewView(WhereSeen filter, SelectedTab tab, const TabInfo& info) {
    if (tab == selectedTab) return;
    StopSearch();
    if (FlatKeyboard::IsActive()) FlatKeyboard::Close();
    ConnectionScreenListEntry::shared().m_selectionIndex = 0;
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->ClearViews();
    if (m_people)
        for (const auto& [id, p] : m_people->AllPeople()) p->view.reset();
    selectedTab = tab;
    mCurrentFilter = filter;
    forceRedraw = true;
    currentColour = info.colour;
    highlightColour = info.colourHighlight;
    SortList();
    SetScrollPosition(0);
    if (VRSlider* slider = m_slider.get()) slider->SetValue(0);
    SetScrollSlider();
    if (ConnectionScreenListTabBar* bar = m_tabBar.get()) bar->Refresh();
    forceRedraw = false;
}

// Works on the open tab as well: the running random search is stopped, its matches are removed and
// a new search starts before SetNewView gets the chance to return early.
void ConnectionScreenListView::SelectedTabRandomMatch(TabInfo& info) {
    if (mRandomSearchTask) {
        StopCoroutine(mRandomSearchTask);
        mRandomSearchTask = {};
    }
    // Switched before the model is touched, so currentFilter() already reads RandomMatch while the
    // removals and the new search run.
    mCurrentFilter = WhereSeen::RandomMatch;
    if (m_people) {
        m_people->RemoveRandomMatches(nullptr);
        m_people->RemoveSearchResults();
        mRandomSearchTask = StartCoroutine(m_people->DoRandom(kRandomPeople));
    }
    // The StopSearch in here stops m_searchTask and leaves mRandomSearchTask alone, so the search
    // started above carries on through the tab change.
    SetNewView(WhereSeen::RandomMatch, SelectedTab::Random, info);
}

void ConnectionScreenListView::SelectTabSearch(TabInfo& info) {
    SetNewView(WhereSeen::SearchResult, SelectedTab::Search, info);
    if (m_people) m_people->RemoveSearchResults();
    // KeyboardSearchTask loops until doneInput is true, so a flag left by an earlier search has to
    // be cleared before the task starts.
    doneInput = false;
    Refresh();
    // SetNewView has stopped an old search only if the tab changed; this covers a second choice of
    // the Search tab.
    StopSearch();
    m_searchTask = RunOnScreen(KeyboardSearchTask());
}

Engine::CoroutineHandle ConnectionScreenListView::RunOnScreen(Engine::Coroutine task) {
    // The keyboard's pane covers this view (which deactivates it): the search
    // runs on the screen's root, which stays active while the screen is open.
    ConnectionScreenUI* root = ConnectionScreenUI::Open();
    if (root && root->gameObject()->activeInHierarchy()) return root->StartCoroutine(std::move(task));
    // With no open root, or an inactive one, the task falls back to this view and then ends with
    // it in OnDisable.
    return StartCoroutine(std::move(task));
}

// The handle does not tell which component took the task in RunOnScreen, so both the root and this
// view are asked to stop it. An empty handle returns at once, so callers need no test of their
// own.
void ConnectionScreenListView::StopSearch() {
    if (!m_searchTask) return;
    if (ConnectionScreenUI* root = ConnectionScreenUI::Open()) root->StopCoroutine(m_searchTask);
    StopCoroutine(m_searchTask);
    m_searchTask = {};
}

// Each search is awaited inside the loop, so two polled searches never overlap, and text equal to
// m_lastSearch starts none.
Engine::Coroutine ConnectionScreenListView::KeyboardSearchTask() {
    FlatKeyboard::ShowKeyboard(
        "Search for : ", "", [this](const std::string& text) { SearchQuery(text); },
        [this] { SearchQueryKeyboardBack(); }, Engine::TouchScreenKeyboardType::Default, 0, std::nullopt);
    m_lastSearch.clear();
    while (!doneInput) {
        co_await Engine::WaitForSeconds(kSearchPoll_s);
        // Input may have been finished during the wait, so the flag is tested again before the
        // keyboard is read.
        if (doneInput) break;
        const std::string text = KeyboardText();
        if (text.empty()) {
            if (m_people) m_people->RemoveSearchResults();
        } else if (text != m_lastSearch && m_people) {
            Engine::Coroutine search = m_people->DoSearch(text, false);
            co_await std::move(search);
            SortList();
            SetScrollPosition(0);
            m_lastSearch = KeyboardText();
        }
    }
}

// Takes the text by value: the coroutine outlives the call that made it, and the string
// SearchQuery was given by reference may be gone when it resumes.
Engine::Coroutine ConnectionScreenListView::TypedSearch(std::string text) {
    if (!m_people) co_return;
    Engine::Coroutine search = m_people->DoSearch(std::move(text), true);
    co_await std::move(search);
}

// The flag ends the polling loop and StopSearch its task before the submitted text is searched
// for. The new task can then take over m_searchTask without losing the handle of a running one.
void ConnectionScreenListView::SearchQuery(const std::string& text) {
    doneInput = true;
    StopSearch();
    m_searchTask = RunOnScreen(TypedSearch(text));
}

// Backing out of the keyboard returns to the Friends tab, and SetNewView then stops the polling
// too. Without a tab bar or its Friends choice the current tab stays.
void ConnectionScreenListView::SearchQueryKeyboardBack() {
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true, true);
    if (ConnectionScreenListTabBar* bar = m_tabBar.get(); bar && bar->tabChoiceFriends)
        SetNewView(WhereSeen::Friend, SelectedTab::Friends, *bar->tabChoiceFriends);
}

// Rebuilds sortedPeople from the model, so indices taken before the call no longer hold. One
// matching flag of the filter is enough for a person to qualify, but blocked people appear under
// BlockedList alone.
void ConnectionScreenListView::SortList() {
    sortedPeople.clear();
    if (!m_people) return;
    const WhereSeen filter = mCurrentFilter;
    for (const auto& [id, p] : m_people->AllPeople()) {
        if (!HasAny(p->whereSeen(), filter)) continue;
        if (filter != WhereSeen::BlockedList) {
            if (p->isBlocked()) continue;
            // On the Pending tab an ignored friend request hides the person, unless that person
            // has also sent mail, which the same tab lists.
            if (HasAny(filter, WhereSeen::PendingFriend) && Friends::GetState(p->accountID) == FriendState::IGNORED &&
                !(HasAny(filter, WhereSeen::OutstandingMail) && p->hasSentMail()))
                continue;
        }
        sortedPeople.push_back(p);
    }
    const bool byName = m_sortedBy == SortBy::name;
    std::stable_sort(sortedPeople.begin(), sortedPeople.end(), [byName](const PersonPtr& a, const PersonPtr& b) {
        const int c = byName ? a->CompareNames(b.get()) : a->CompareLastSeen(b.get());
        // When names are compared, a 1 in both directions cannot order the pair, so it counts as a
        // tie and falls through to the account.
        if (c != 0 && !(c == 1 && b->CompareNames(a.get()) == 1)) return c < 0;
        // Equal names: by account, so the order is total.
        return a->accountID < b->accountID;
    });
}

// The selection moves within a window that starts at m_baseScrollPosition and spans 4 spacings;
// the window shifts when the scroll leaves it. With spacing 100 and base 0, scroll 300 keeps the
// base and selects index 3. Scroll 650 pulls the base to 250 and selects index 7, so first is 2
// and offset is 50.
void ConnectionScreenListView::SetScrollPosition(float scroll) {
    const int n = Count();
    m_scrollPosition = scroll;
    // Rounds to the nearest row: at spacing 100, 149 selects index 1 and 150 selects index 2.
    m_selected = static_cast<std::int32_t>(std::floor(scroll / m_spacing + 0.5f));
    ConnectionScreenListEntry::shared().m_selectionIndex = m_selected;
    m_baseScrollPosition = std::clamp(m_baseScrollPosition, scroll - 4 * m_spacing, scroll);
    const int first = std::max(0, static_cast<int>(std::floor(m_baseScrollPosition / m_spacing)));
    const float offset = std::fmod(m_baseScrollPosition, m_spacing);
    const int rows = static_cast<int>(m_entries.size());
    if (rows == 0) return;
    for (int i = 0; i < rows; ++i) {
        // The modulo ties an index to one row: with 6 rows, person 7 is shown by row 1 whatever
        // first is. Scrolling on by one person hands one row somebody new and merely moves the
        // others.
        ConnectionScreenListEntry* row = m_entries[static_cast<std::size_t>((first + i) % rows)].get();
        if (!row) continue;
        if (first + i < n) {
            if (Engine::RectTransform* rect = row->rectTransform()) {
                Engine::Vector2 pos = rect->anchoredPosition();
                // With m_initialY 200, spacing 100 and offset 50, the first three rows stand at
                // 250, 150 and 50.
                pos.y = offset + m_initialY - m_spacing * static_cast<float>(i);
                rect->SetAnchoredPosition(pos);
            }
            row->Init(sortedPeople[static_cast<std::size_t>(first + i)], std::nullopt, forceRedraw, currentColour,
                      highlightColour, first + i);
            row->gameObject()->SetActive(true);
        } else {
            // Rows past the end of the list are emptied and hidden; 3 people on 6 rows leave 3 of
            // them unused.
            row->Clear();
            row->gameObject()->SetActive(false);
        }
    }
}

// The inverse of the mapping in SetScrollPosCallback: 11 people at spacing 100 span 1000, so a
// scroll of 250 becomes 25. Fewer than two people have no range, and returning 0 avoids a division
// by zero.
float ConnectionScreenListView::SliderValueFor(float scroll) const {
    const int n = Count();
    return n < 2 ? 0 : scroll / (m_spacing * static_cast<float>(n - 1)) * 100;
}

// Index 3 at spacing 100 becomes scroll 300. The jump is immediate, without the glide, and the
// slider is moved to match.
void ConnectionScreenListView::SelectPerson(std::int32_t index) {
    m_scrollPosition = m_spacing * static_cast<float>(index);
    SetScrollPosition(m_scrollPosition);
    if (VRSlider* slider = m_slider.get(); slider && Count() >= 2) slider->SetValue(SliderValueFor(m_scrollPosition));
}

void ConnectionScreenListView::HideScrollBar() {
    if (VRSlider* slider = m_slider.get()) slider->gameObject()->SetActive(false);
}

void ConnectionScreenListView::ShowScrollBar() {
    if (VRSlider* slider = m_slider.get()) slider->gameObject()->SetActive(Count() > 1);
}

void ConnectionScreenListView::SetScrollSlider() {
    const int n = Count();
    if (n < 2) {
        HideScrollBar();
        return;
    }
    // The slider is made the first time the list holds two people and reused after that.
    if (!m_slider && m_nodeUI) {
        VRSlider* made = m_nodeUI->CreateSlider(
            "ScrollBar", 0, [this](VRSlider* s, float v, bool f) { SetScrollPosCallback(s, v, f); }, false, true, 0, 100);
        m_slider = Engine::Ref<VRSlider>(made);
    }
    VRSlider* slider = m_slider.get();
    if (!slider) return;
    ShowScrollBar();
    // The slider runs from 0 to 100, so 100 / n is about one row. With 20 people the thumb is 0.05
    // and the rate goes from 10 to 100, roughly 2 to 20 rows.
    slider->SetThumbSize(1.0f / static_cast<float>(n));
    slider->startRatePerSecond = 2 * (100.0f / static_cast<float>(n));
    slider->finalRatePerSecond = 20 * (100.0f / static_cast<float>(n));
    slider->timeToFinalRate = 5;
    if (Engine::Transform* parent = sliderTransform.get()) {
        Engine::Transform* t = slider->transform();
        t->SetParent(parent, false);
        t->SetLocalPosition(Engine::Vector3::zero);
        t->SetLocalScale(Engine::Vector3::one);
        t->SetLocalRotation(Engine::Quaternion::identity);
    }
}

void ConnectionScreenListView::SetScrollPosCallback(VRSlider*, float value, bool final) {
    // NaN would pass through the arithmetic and the clamps below into the row positions.
    if (std::isnan(value)) return;
    const int n = Count();
    const float maxScroll = m_spacing * static_cast<float>(std::max(0, n - 1));
    const float target = value / 100 * maxScroll;
    m_scrollToFinal = final;
    m_baseScrollPosition = RoundHalfEven(m_baseScrollPosition);
    // The glide's goal comes from the position and direction the previous call left, so it is
    // worked out before both are overwritten. With m_prevScrollVal 230 and spacing 100, direction
    // 1 rounds 3.3 to 3 and gives 300, while direction -1 rounds 1.3 to 1 and gives 100.
    nextScrollPos = std::clamp(m_spacing * RoundHalfEven(m_prevScrollVal / m_spacing + m_scrollDir), 0.0f, maxScroll);
    m_scrollDir = target - m_prevScrollVal >= 0 ? 1.0f : -1.0f;
    m_lerpScroll = 0;
    // Stays set until the glide has ended; meanwhile SessionPass leaves the bubbles and the
    // session name empty.
    m_scrolling = true;
    m_prevScrollVal = target;
    SetScrollPosition(target);
}

// Does nothing until a final callback has set m_scrollToFinal. m_lerpScroll then reaches 1 after
// half a second; each frame covers the fraction t of the distance left, and the last one, with t
// at 1, lands on nextScrollPos.
void ConnectionScreenListView::UpdateScrollPos() {
    if (!m_scrollToFinal) return;
    m_lerpScroll += 2 * static_cast<float>(Engine::Time::deltaTime());
    const float t = std::clamp(m_lerpScroll, 0.0f, 1.0f);
    m_prevScrollVal = m_prevScrollVal + (nextScrollPos - m_prevScrollVal) * t;
    if (VRSlider* slider = m_slider.get(); slider && Count() >= 2) slider->SetValue(SliderValueFor(m_prevScrollVal));
    if (m_lerpScroll >= 1) {
        m_scrolling = false;
        m_scrollToFinal = false;
    }
    SetScrollPosition(m_prevScrollVal);
}

void ConnectionScreenListView::Swipe() {
    VRSlider* slider = m_slider.get();
    if (!slider || !slider->gameObject()->activeInHierarchy()) return;
    if (!GazeInputModule::exists()) return;
    Engine::GameObject* looked = GazeInputModule::instance()->lookingAt();
    // A swipe counts when the gaze is on something inside this view or on one of its ancestors, so
    // swipes over other panes leave the list alone.
    if (!looked || !(looked->transform()->IsChildOf(transform()) || transform()->IsChildOf(looked->transform()))) return;
    if (!InputHandler::exists()) return;
    const InputHandler::SwipeState state = InputHandler::instance()->GetSwipeState();
    if (state == InputHandler::SwipeState::None) return;
    const int n = Count();
    if (state == InputHandler::SwipeState::Done) {
        // The end of a swipe is passed on as final, which starts the glide to a whole row.
        SetScrollPosCallback(slider, SliderValueFor(m_scrollPosition), true);
    } else {
        const float delta = InputHandler::instance()->GetSwipeDeltaCurrent().y;
        // With 11 people at spacing 100, position 200 and a delta of 50 give 25. The clamp holds
        // the swipe between the first and the last person.
        const float value = n < 2 ? 0 : std::clamp(SliderValueFor(delta + m_scrollPosition), 0.0f, 100.0f);
        SetScrollPosCallback(slider, value, false);
    }
}

// A pause holds back the bubbles, the glide and the swipes, but not the coroutines, which do not
// look at the flag.
void ConnectionScreenListView::Update() {
    if (m_pauseUpdate) return;
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->UpdateConnectionsView();
    UpdateScrollPos();
    Swipe();
}

// Starts from nothing each time, so a person added through AddPendingConnection outlasts the next
// pass only if the connector lists them as in progress. Ids unknown to the model are skipped.
void ConnectionScreenListView::RebuildPendingConnections() {
    mPendingConnections.clear();
    if (!m_people) return;
    for (const std::string& id : SessionConnector::GetAllInProgressIDs())
        if (PersonPtr p = m_people->GetPerson(id)) mPendingConnections.insert(p);
}

void ConnectionScreenListView::SessionPass() {
    bubbleFolk.clear();
    std::string sessionName;
    // During a scroll, or with an index outside the list, the set and the name stay empty and are
    // passed on that way.
    if (m_people && !m_scrolling && m_selected >= 0 && m_selected < Count()) {
        const PersonPtr& s = sortedPeople[static_cast<std::size_t>(m_selected)];
        s->listPosition = 0;
        bubbleFolk.insert(s);
        if (s->isOnline) sessionName = s->sessionName;
        // Session mates are looked for only if the selected person has a session and is not
        // spectating it. A default GuidData counts as no session, or people without one would
        // match each other.
        if (s->sessionGUID && *s->sessionGUID != GuidData{} && !s->isSpectator) {
            std::int32_t position = 1;
            for (const auto& [id, p] : m_people->AllPeople()) {
                if (!p->sessionGUID || *p->sessionGUID == GuidData{} || p->accountID == s->accountID) continue;
                if (*p->sessionGUID != *s->sessionGUID || p->isSpectator) continue;
                // The selected person holds position 0 and the mates follow as 1, 2, 3 in the
                // order of AllPeople().
                p->listPosition = position++;
                bubbleFolk.insert(p);
            }
        }
    }
    // The name comes from the host's announce: plain text, bounded.
    if (Engine::RichTextBase* label = m_sessionName.get()) label->SetText(PersonView::LabelText(sessionName));
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->SyncViewUpdateViews(bubbleFolk);
    RebuildPendingConnections();
}

Engine::Coroutine ConnectionScreenListView::SessionTask() {
    // The first pass only empties the cluster.
    bubbleFolk.clear();
    while (true) {
        co_await Engine::WaitForSeconds(kSessionEvery_s);
        SessionPass();
    }
}

Engine::Coroutine ConnectionScreenListView::StatusTask() {
    while (!m_init) co_await Engine::NextFrame();
    ConnectionScreenListTabBar* bar = m_tabBar.get();
    BubbleNode2* pendingTab = bar && bar->tabChoicePending ? bar->tabChoicePending->tabNode.get() : nullptr;
    // pf also marks that the warts have been made, so a later enable goes straight to the polling
    // loop.
    if (!pf && m_nodeUI && pendingTab) {
        if (BubbleNode2* wart = m_nodeUI->CreateWart("PendingFriends", pendingTab, 315, 15, 8)) {
            wart->SetIcon(NodeUI::GlobalSprite("IconPendingFriend"));
            wart->SetIconBG(NodeUI::GlobalColour("BgPendingFriend").value_or(Engine::Color::white));
            wart->gameObject()->SetActive(false);
            pf = Engine::Ref<BubbleNode2>(wart);
        }
        co_await Engine::NextFrame();
        // The tab's node is fetched again, since it may have been replaced or destroyed during the
        // frame waited for.
        pendingTab = bar && bar->tabChoicePending ? bar->tabChoicePending->tabNode.get() : nullptr;
        if (BubbleNode2* wart = (m_nodeUI && pendingTab) ? m_nodeUI->CreateWart("Unread Mail", pendingTab, 45, 15, 8)
                                                         : nullptr) {
            wart->SetIcon(NodeUI::GlobalSprite("IconHaveMail"));
            wart->SetIconBG(NodeUI::GlobalColour("BgColHaveMail").value_or(Engine::Color::white));
            wart->gameObject()->SetActive(false);
            pm = Engine::Ref<BubbleNode2>(wart);
        }
    }
    while (true) {
        co_await Engine::WaitForSeconds(kStatusEvery_s);
        if (m_people) m_people->RefreshStatus();
        if (BubbleNode2* w = pf.get()) w->gameObject()->SetActive(FriendRequests::HaveOutstandingRequests());
        if (BubbleNode2* w = pm.get())
            w->gameObject()->SetActive(MessageHandler::exists() && MessageHandler::instance()->HaveWeUnreadMessages());
    }
}

// The search goes first because it runs inside the people model. Deinit is a member of that model
// too and may suspend, so m_people is reset only after it has finished.
Engine::Coroutine ConnectionScreenListView::Unload() {
    StopSearch();
    if (m_people) {
        Engine::Coroutine deinit = m_people->Deinit();
        co_await std::move(deinit);
    }
    if (VRSlider* slider = m_slider.get()) slider->OnBecomeDestroyed();
    m_people.reset();
    m_slider = {};
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->ClearViews();
}

}  // namespace Zorvik
