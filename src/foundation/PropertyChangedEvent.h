#pragma once
// The change event of the observable holders (zBool, zString, zList, ...):
// handlers of (sender = the holder, Args with the property name). Adding and
// removing are safe from any thread: each builds a new immutable list and
// swaps it in, retrying when another change came first. Raising runs the
// handlers synchronously on the caller's thread.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Handler.h"

namespace Zorvik {

class PropertyChangedEvent {
public:
    struct Args {
        std::string PropertyName;
    };
    using HandlerType = Handler<void(const void* sender, const Args& args)>;
    using List = std::vector<HandlerType>;

    PropertyChangedEvent() = default;
    PropertyChangedEvent(const PropertyChangedEvent&) = delete;
    PropertyChangedEvent& operator=(const PropertyChangedEvent&) = delete;

    // Appends; the same handler may be added more than once.
    void Add(HandlerType handler);
    // Takes away the last equal handler (same owner and member).
    void Remove(const HandlerType& handler);

    bool HasHandlers() const noexcept { return m_handlers.load() != nullptr; }
    // The handlers now, in call order (null when there are none).
    std::shared_ptr<const List> Handlers() const noexcept { return m_handlers.load(); }

    // Calls every handler with (sender, name); builds nothing without handlers.
    void Raise(const void* sender, std::string_view name) const;
    // As Raise, the name made only when there is someone to tell.
    template <class MakeName>
    void RaiseWith(const void* sender, MakeName&& makeName) const {
        auto list = m_handlers.load();
        if (!list) return;
        Call(*list, sender, Args{std::forward<MakeName>(makeName)()});
    }

private:
    static void Call(const List& list, const void* sender, const Args& args);

    std::atomic<std::shared_ptr<const List>> m_handlers;
};

}  // namespace Zorvik
