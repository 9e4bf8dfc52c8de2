/*
 * Holds the parts of the hub that don't depend on the message type: slot numbering, table growth,
 * error reporting and the subscriber lists. The templates in the header call these, and change the
 * tables and lists under the tables' mutex. Lists are never edited in place: With and Without
 * build a new one, so the snapshot Publish took stays valid while it calls subscribers without the
 * lock.
 */
#include "foundation/ObjectSync.h"

#include "platform/engine/Debug.h"

namespace Zorvik {

std::size_t ObjectSync::NextSlot() {
    static std::atomic<std::size_t> next{0};
    // Slot numbers are shared by the whole process while tables are per runtime. Only uniqueness
    // matters, so relaxed order is enough.
    return next.fetch_add(1, std::memory_order_relaxed);
}

ObjectSync::Subscriptions& ObjectSync::Tables::FindOrCreate(std::size_t slot) {
    // Slot 5 in an empty table makes six entries, of which only the last is filled; Find returns
    // null for the others.
    if (slot >= m_objects.size()) m_objects.resize(slot + 1);
    auto& entry = m_objects[slot];
    if (!entry) entry = std::make_unique<Subscriptions>();
    return *entry;
}

void ObjectSync::SetShuttingDownProbe(std::function<bool()> probe) {
    Tables& t = TablesOf();
    std::lock_guard lock(t.mutex);
    t.shuttingDown = std::move(probe);
}

void ObjectSync::LogSubscriberError(std::exception_ptr error) { Engine::Debug::LogException(error); }

void ObjectSync::ThrowDuplicate() { throw std::invalid_argument("An item with the same key has already been added."); }

void ObjectSync::ThrowNotSubscribed() { throw std::runtime_error("Didn't find action in ObjectSync: Double Unsubscribe?"); }

void ObjectSync::ThrowMissingKey() { throw std::out_of_range("The given key was not present in the dictionary."); }

void ObjectSync::WarnNotSubscribed(const std::string& first, const std::string& second) {
    Engine::Debug::LogWarning("Action wasn't subscribed to <" + first + "," + second + ">");
}

std::shared_ptr<const ObjectSync::SubscriberList> ObjectSync::With(const std::shared_ptr<const SubscriberList>& list,
                                                                   AdapterPtr add) {
    auto next = std::make_shared<SubscriberList>();
    if (list) {
        next->reserve(list->size() + 1);
        *next = *list;
    }
    next->push_back(std::move(add));
    return next;
}

std::shared_ptr<const ObjectSync::SubscriberList> ObjectSync::Without(const std::shared_ptr<const SubscriberList>& list,
                                                                      const Adapter* remove) {
    if (!list) return list;
    auto next = std::make_shared<SubscriberList>(*list);
    for (auto it = next->begin(); it != next->end(); ++it) {
        // Matched by adapter address. A subscriber removed during a publish is still called from
        // that publish's snapshot.
        if (it->get() == remove) {
            next->erase(it);
            break;
        }
    }
    return next;
}

}  // namespace Zorvik
