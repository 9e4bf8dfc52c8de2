/*
 * Runs the bubble map from two timers and a per-frame update that share currentPeople.
 * RefreshStatus updates the model and refilters it into that set, SyncView hands the set to the
 * person views and rebuilds the pending connections, and Update drives the connections display
 * between syncs. The first OnEnable builds the model through Init, while OnDisable stops the
 * timers and coroutines but keeps the model. Unload shuts the model down before releasing it, so
 * the methods that use it check for null.
 */
#include "people/ConnectionScreenBubbleView.h"

#include "facts/MenuSources.h"
#include "foundation/Handler.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionConnector.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenBubbleView, "Zorvik.ConnectionScreenBubbleView");

namespace Zorvik {

void ConnectionScreenBubbleView::RegisterFields(Engine::ComponentFields<ConnectionScreenBubbleView>& f) {
    f.Add("m_listViewButton", &ConnectionScreenBubbleView::m_listViewButton);
    f.Add("m_connectionScreenViews", &ConnectionScreenBubbleView::m_connectionScreenViews);
    f.Add("m_paneAnimator", &ConnectionScreenBubbleView::m_paneAnimator);
    f.Add("maxBubbles", &ConnectionScreenBubbleView::maxBubbles);
}

UIPaneAnimator* ConnectionScreenBubbleView::paneAnimator() const { return m_paneAnimator.get(); }

// The order of the tests matters. The user is shown even when offline, and a block outweighs
// friendship: an online friend who is blocked stays hidden under kFilter, which has no BlockedList
// bit.
bool ConnectionScreenBubbleView::ShowPerson(const Person& person) const {
    if (person.isSelf()) return true;
    if (!person.isOnline) return false;
    if (person.isBlocked() && !HasAny(mCurrentFilter, WhereSeen::BlockedList)) return false;
    if (person.isFriend() || person.isSuggestion()) return true;
    return person.isRandomMatch();
}

void ConnectionScreenBubbleView::Filter() {
    if (!m_people) return;
    m_people->GetFiltered(
        currentPeople, [this](const Person& p) { return ShowPerson(p); }, maxBubbles, true);
}

void ConnectionScreenBubbleView::Init() {
    m_people = std::make_unique<People>();
    m_people->Init(this);
    // Set before Filter runs, because ShowPerson reads it.
    mCurrentFilter = kFilter;
    Filter();
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get())
        views->Enable(this, mapWidth, mapHeight, mapOrigin);
    if (BubbleNode2* button = m_listViewButton.get()) {
        button->InitIsolateAtCurrent(BubbleType::Select);
        button->SetAction([](BubbleNode2*) { ConnectionScreenUI::ShowListView(); });
    }
    m_init = true;
}

void ConnectionScreenBubbleView::OnEnable() {
    if (!m_init) Init();
    InvokeRepeating("RefreshStatus", [this] { RefreshStatus(); }, 0, kRefreshEvery_s);
    // The first sync waits one interval, as the refresh started above with no delay already ends
    // in a SyncView.
    InvokeRepeating("SyncView", [this] { SyncView(); }, kSyncEvery_s, kSyncEvery_s);
    if (m_people) mRandomSearchTask = StartCoroutine(m_people->DoRandom(maxBubbles));
    // The flag keeps Add and Remove paired, so repeated enables leave a single join handler
    // registered.
    if (!m_listeningForJoins) {
        NetSession::AllSessions().OnJoinedSession.Add(MakeHandler(this, &ConnectionScreenBubbleView::OnJoinedSession));
        m_listeningForJoins = true;
    }
}

void ConnectionScreenBubbleView::OnDisable() {
    if (m_listeningForJoins) {
        NetSession::AllSessions().OnJoinedSession.Remove(
            MakeHandler(this, &ConnectionScreenBubbleView::OnJoinedSession));
        m_listeningForJoins = false;
    }
    CancelInvoke();
    StopAllCoroutines();
    // Drops the handle to the stopped task; the next OnEnable starts a new one.
    mRandomSearchTask = {};
}

void ConnectionScreenBubbleView::OnDestroy() {
    // A screen destroyed without its close task still lets go of the model.
    m_people.reset();
}

void ConnectionScreenBubbleView::OnJoinedSession(NetSession*) { MenuSources::Close(); }

void ConnectionScreenBubbleView::ResetPulse() {
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->ResetPulse();
}

void ConnectionScreenBubbleView::RefreshStatus() {
    if (!m_people) return;
    m_people->RefreshStatus();
    Filter();
    SyncView();
}

// Starts from empty each time, so a person inserted by AddPendingConnection stays past the next
// sync only if SessionConnector lists their ID as in progress. IDs the model doesn't know are
// skipped.
void ConnectionScreenBubbleView::RebuildPendingConnections() {
    mPendingConnections.clear();
    if (!m_people) return;
    for (const std::string& id : SessionConnector::GetAllInProgressIDs())
        if (PersonPtr p = m_people->GetPerson(id)) mPendingConnections.insert(p);
}

void ConnectionScreenBubbleView::SyncView() {
    if (!m_init) return;
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->SyncViewUpdateViews(currentPeople);
    RebuildPendingConnections();
}

void ConnectionScreenBubbleView::Update() {
    // Pausing holds back only this per-frame work; the refresh and sync timers keep running.
    if (m_pauseUpdate) return;
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->UpdateConnectionsView();
}

Engine::Coroutine ConnectionScreenBubbleView::Unload() {
    if (m_people) {
        // The model must outlive its own Deinit coroutine, so it is awaited before the reset
        // below.
        Engine::Coroutine deinit = m_people->Deinit();
        co_await std::move(deinit);
    }
    m_people.reset();
    currentPeople.clear();
    if (ConnectionScreenPersonViews* views = m_connectionScreenViews.get()) views->ClearViews();
}

}  // namespace Zorvik
