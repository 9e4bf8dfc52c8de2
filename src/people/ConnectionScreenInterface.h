#pragma once
// What both views of the connections screen offer the people model and the
// person views: the model calls Refresh after new people arrive, reads the
// view's filter, clears its random-match task when random paging stops and
// calls SearchDone after a finished search.

#include "people/WhereSeen.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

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
};

}  // namespace Zorvik
