#pragma once
// The connections screen's first view: the user's bubble in the middle of a
// wide flat map and around it up to about 15 others (online friends,
// suggestions, random matches) plus everyone sharing a session with one of
// them. Owns its people model, refreshes it every second, hands who is shown
// to its person views every 0.25 s and keeps random matching running while
// it is enabled. Joining a session closes the system menu.

#include <memory>

#include "foundation/BaseComponent.h"
#include "people/ConnectionScreenInterface.h"
#include "people/People.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ConnectionScreenPersonViews;
class NetSession;
class UIPaneAnimator;

class ConnectionScreenBubbleView : public BaseComponent, public ConnectionScreenInterface {
public:
    static constexpr float mapWidth = 1100;
    static constexpr float mapHeight = 300;
    static constexpr double kRefreshEvery_s = 1.0;
    static constexpr double kSyncEvery_s = 0.25;
    static constexpr WhereSeen kFilter =
        WhereSeen::Self | WhereSeen::Friend | WhereSeen::Suggested | WhereSeen::RandomMatch;

    Engine::Vector2 mapOrigin{-550, -60};
    int maxBubbles = 15;
    // Scene data.
    Engine::Ref<BubbleNode2> m_listViewButton;
    Engine::Ref<ConnectionScreenPersonViews> m_connectionScreenViews;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;

    std::unique_ptr<People> m_people;
    PersonSet currentPeople;
    WhereSeen mCurrentFilter = WhereSeen::Nowhere;
    Engine::CoroutineHandle mRandomSearchTask;
    bool m_pauseUpdate = false;
    bool m_init = false;
    PersonSet mPendingConnections;

    // ConnectionScreenInterface.
    bool IsBubbleView() const override { return true; }
    void Refresh() override {}
    void SearchDone() override {}
    const Engine::CoroutineHandle& randomSearchTask() const override { return mRandomSearchTask; }
    void randomSearchTask(Engine::CoroutineHandle task) override { mRandomSearchTask = std::move(task); }
    WhereSeen currentFilter() const override { return mCurrentFilter; }
    void currentFilter(WhereSeen filter) override { mCurrentFilter = filter; }
    void ResetPulse() override;
    void RefreshStatus() override;
    People* people() const override { return m_people.get(); }
    PersonPtr Self() const override { return m_people ? m_people->Self : nullptr; }
    const PersonSet* pendingConnections() const override { return &mPendingConnections; }
    void AddPendingConnection(const PersonPtr& person) override {
        if (person) mPendingConnections.insert(person);
    }
    UIPaneAnimator* paneAnimator() const override;
    bool pauseUpdate() const override { return m_pauseUpdate; }
    void pauseUpdate(bool pause) override { m_pauseUpdate = pause; }

    void Init();
    Engine::Coroutine Unload();
    bool ShowPerson(const Person& person) const;
    void SyncView();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenBubbleView>& f);

private:
    void Filter();
    void RebuildPendingConnections();
    void OnJoinedSession(NetSession* session);
    bool m_listeningForJoins = false;
};

}  // namespace Zorvik
