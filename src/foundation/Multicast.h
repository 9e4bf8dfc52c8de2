#pragma once
// A multicast event: handlers added and removed by identity (Handler's key),
// raised in the order they were added. A raise walks a copy, so a handler
// may add or remove handlers (itself included); each handler runs at a
// dispatch boundary, so one that throws is logged and the rest still run.

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/Handler.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

template <class Sig>
class Multicast;

template <class... Args>
class Multicast<void(Args...)> {
public:
    using HandlerType = Handler<void(Args...)>;

    void Add(HandlerType handler) { m_handlers.push_back(std::move(handler)); }
    void Remove(const HandlerType& handler) {
        auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
        if (it != m_handlers.end()) m_handlers.erase(it);
    }
    void Clear() noexcept { m_handlers.clear(); }
    bool Empty() const noexcept { return m_handlers.empty(); }
    std::size_t Count() const noexcept { return m_handlers.size(); }

    void Raise(const Args&... args) const {
        const auto handlers = m_handlers;
        for (const auto& h : handlers) Engine::Debug::Guard([&] { h.function()(args...); });
    }

private:
    std::vector<HandlerType> m_handlers;
};

}  // namespace Zorvik
