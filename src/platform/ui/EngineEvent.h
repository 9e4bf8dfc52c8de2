#pragma once
// A list of callbacks a widget calls when something happens to it (a
// slider's value changed, a text field's edit ended). Listeners run in the
// order they were added; one that throws is logged and the others still run.
// A listener may add or remove listeners: the call goes to those present
// when it began.

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace Engine {

template <class... Args>
class EngineEvent {
public:
    using Listener = std::function<void(Args...)>;

    // An id for RemoveListener.
    int AddListener(Listener listener) {
        m_listeners.emplace_back(++m_nextId, std::move(listener));
        return m_nextId;
    }
    void RemoveListener(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (it->first == id) {
                m_listeners.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    void Invoke(Args... args) const {
        const auto listeners = m_listeners;
        for (const auto& l : listeners) {
            try {
                if (l.second) l.second(args...);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    }

private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextId = 0;
};

}  // namespace Engine
