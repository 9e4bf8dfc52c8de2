/*
 * Keeps the handlers in a list that is never changed once published: Add and Remove swap in an
 * altered copy, and Raise calls the list it loaded. A handler removed during a raise can therefore
 * still be called by it.
 */
#include "foundation/PropertyChangedEvent.h"

namespace Zorvik {

void PropertyChangedEvent::Add(HandlerType handler) {
    auto current = m_handlers.load();
    std::shared_ptr<const List> next;
    // A failed exchange reloads current, so the next pass copies the newer list and no concurrent
    // change is lost.
    do {
        auto list = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        list->push_back(handler);
        next = std::move(list);
    } while (!m_handlers.compare_exchange_weak(current, next));
}

void PropertyChangedEvent::Remove(const HandlerType& handler) {
    auto current = m_handlers.load();
    std::shared_ptr<const List> next;
    do {
        if (!current) return;
        std::size_t at = current->size();
        // Searching from the end removes the latest duplicate: taking A from A, B, A leaves A, B.
        for (std::size_t i = current->size(); i-- > 0;) {
            if ((*current)[i] == handler) {
                at = i;
                break;
            }
        }
        if (at == current->size()) return;
        if (current->size() == 1) {
            next = nullptr;
        } else {
            auto list = std::make_shared<List>(*current);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
            next = std::move(list);
        }
    } while (!m_handlers.compare_exchange_weak(current, next));
}

void PropertyChangedEvent::Raise(const void* sender, std::string_view name) const {
    auto list = m_handlers.load();
    if (!list) return;
    Call(*list, sender, Args{std::string(name)});
}

void PropertyChangedEvent::Call(const List& list, const void* sender, const Args& args) {
    for (const HandlerType& handler : list) handler(sender, args);
}

}  // namespace Zorvik
