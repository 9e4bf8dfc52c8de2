#pragma once
// What both views of the connections screen offer the people model, the
// person views and the person menu: the model calls Refresh after new
// people arrive, reads the view's filter, clears its random-match task when
// random paging stops and calls SearchDone after a finished search; the
// person views read IsBubbleView and pendingConnections; the person menu
// pauses the view while it is open.

#include "people/Person.h"
#include "people/WhereSeen.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class People;
class UIPaneAnimator;

class ConnectionScreenInterface {
public:
    virtual ~ConnectionScreenInterface() = default;
    virtual bool IsBubbleView() const = 0;
    virtual void Refresh() = 0;
    virtual void SearchDone() = 0;
    virtual const Engine::CoroutineHandle& randomSearchTask() const = 0;
    virtual void randomSearchTask(Engine::CoroutineHandle task) = 0;
    virtual WhereSeen currentFilter() const = 0;
    virtual void currentFilter(WhereSeen filter) = 0;
    // The screen's views implement the rest; a bare model owner need not.
    virtual void ResetPulse() {}
    virtual void RefreshStatus() {}
    virtual People* people() const { return nullptr; }
    virtual PersonPtr Self() const { return nullptr; }
    virtual const PersonSet* pendingConnections() const { return nullptr; }
    // A join or invite to this person has started.
    virtual void AddPendingConnection(const PersonPtr&) {}
    virtual UIPaneAnimator* paneAnimator() const { return nullptr; }
    virtual bool pauseUpdate() const { return false; }
    virtual void pauseUpdate(bool) {}
};

}  // namespace Zorvik
