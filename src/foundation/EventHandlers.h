#pragma once
// The typed event bus: things that happen. Send calls the handlers of the
// event's type in the order they were added, then those of each base type up
// to EventArgs, synchronously on the caller's thread. Nothing is stored.
//
// Handler lists are immutable: Add and Remove build a new list, so a list
// being called is unaffected by changes made from its handlers. A handler
// that throws is logged; the others, of its type and of the base types,
// still run.
//
// Main thread only (no lock). The table is per runtime.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/EventArgs.h"
#include "foundation/Handler.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

class EventHandlers {
public:
    // What a handler gets: the sender (may be null) and the event.
    using Sender = const void*;

    template <class T>
    struct Entry {
        HandlerKey key;
        std::function<void(Sender, T&)> call;
    };
    template <class T>
    using List = std::vector<Entry<T>>;

    // Per-runtime table: event type -> handler list (a List<T>, type-erased).
    // An entry, once made by an Add, stays; an emptied list is held as null.
    class Table {
    public:
        struct Slot {
            bool exists = false;
            std::shared_ptr<const void> list;
        };
        Slot* Find(std::size_t slot) { return slot < m_entries.size() ? &m_entries[slot] : nullptr; }
        Slot& FindOrCreate(std::size_t slot) {
            if (slot >= m_entries.size()) m_entries.resize(slot + 1);
            return m_entries[slot];
        }

    private:
        std::vector<Slot> m_entries;
    };

    static bool exists() noexcept { return true; }

    // Appends; a handler added twice is called twice.
    template <class E>
    static void Add(const Handler<void(Sender, E)>& handler) {
        using T = std::remove_cvref_t<E>;
        Table::Slot& slot = TableOf().FindOrCreate(SlotOf<T>());
        slot.exists = true;
        const auto* old = static_cast<const List<T>*>(slot.list.get());
        auto list = std::make_shared<List<T>>();
        list->reserve((old ? old->size() : 0) + 1);
        if (old) *list = *old;
        list->push_back(Entry<T>{handler.key(), handler.function()});
        slot.list = std::move(list);
    }

    // Takes away the last handler equal to `handler` (same owner and member).
    template <class E>
    static void Remove(const Handler<void(Sender, E)>& handler) {
        using T = std::remove_cvref_t<E>;
        Table::Slot* slot = TableOf().Find(SlotOf<T>());
        if (!slot || !slot->exists) {
            WarnNothingToRemove(Engine::TypeName<T>());
            return;
        }
        const auto* old = static_cast<const List<T>*>(slot->list.get());
        if (!old) return;
        for (std::size_t i = old->size(); i-- > 0;) {
            if (!((*old)[i].key == handler.key())) continue;
            if (old->size() == 1) {
                slot->list.reset();
                return;
            }
            auto list = std::make_shared<List<T>>();
            list->reserve(old->size() - 1);
            for (std::size_t j = 0; j < old->size(); ++j)
                if (j != i) list->push_back((*old)[j]);
            slot->list = std::move(list);
            return;
        }
    }

    // Sends as T, the static type given (or deduced), whatever the event's
    // run-time class.
    template <class T>
    static void Send(Sender sender, T& event) {
        static_assert(!std::is_const_v<T>, "handlers may change the event: send a non-const one");
        Walk<T>(TableOf(), sender, event);
    }
    template <class T>
        requires(!std::is_lvalue_reference_v<T>)
    static void Send(Sender sender, T&& event) {
        Walk<std::remove_cv_t<T>>(TableOf(), sender, event);
    }
    template <class T>
    static void Send(T& event) {
        static_assert(!std::is_const_v<T>, "handlers may change the event: send a non-const one");
        Walk<T>(TableOf(), nullptr, event);
    }
    template <class T>
        requires(!std::is_lvalue_reference_v<T>)
    static void Send(T&& event) {
        Walk<std::remove_cv_t<T>>(TableOf(), nullptr, event);
    }

private:
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    static std::size_t NextSlot();
    static Table& TableOf() { return Engine::Runtime::Get().Service<Table>(); }
    static void WarnNothingToRemove(const std::string& typeName);
    static void LogHandlerError(std::exception_ptr error);

    template <class T>
    static void Walk(Table& table, Sender sender, T& event) {
        static_assert(std::is_base_of_v<EventArgs, T>, "events derive from Zorvik::EventArgs");
        if (Table::Slot* slot = table.Find(SlotOf<T>()); slot && slot->list) {
            // Held for the whole call: a handler may replace the table's list.
            const auto list = std::static_pointer_cast<const List<T>>(slot->list);
            for (const Entry<T>& entry : *list) {
                try {
                    entry.call(sender, event);
                } catch (...) {
                    LogHandlerError(std::current_exception());
                }
            }
        }
        using B = EventBase<T>;
        if constexpr (!std::is_void_v<B>) Walk<B>(table, sender, static_cast<B&>(event));
    }
};

}  // namespace Zorvik
