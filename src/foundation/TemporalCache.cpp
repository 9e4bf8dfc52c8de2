/*
 * Keeps fetched texts in a map whose entries are either in flight, collecting actions, or fetched,
 * with a value and an expiry. Get answers from a fresh entry, joins a fetch in flight, or inserts
 * a new entry and runs the getter. Complete then stores the value and releases the waiting
 * actions. A Ticket shared by the completion's copies ensures that an entry is completed even if
 * nobody calls back.
 */
#include "foundation/TemporalCache.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

// Held by shared_ptr so a completion can outlive the TemporalCache object.
struct TemporalCache::Core {
    std::int32_t timeoutSecs = 0;
    std::int32_t maxItems = 0;
    Clock clock;
    mutable std::mutex lock;  // guards cache and its entries
    std::map<std::string, Entry> cache;
};

// Shared by every copy of one fetch's completion; completes the entry with
// the failure value if none of them was ever called.
struct TemporalCache::Ticket {
    // Weak, so a late completion does nothing once the cache is gone.
    std::weak_ptr<Core> core;
    std::string key;
    bool called = false;
    std::mutex m;

    ~Ticket() {
        if (called) return;
        if (auto c = core.lock()) Complete(*c, key, kFailedValue);
    }
};

TemporalCache::TemporalCache(std::int32_t timeoutSecs, std::int32_t maxItems, Clock clock)
    : m_core(std::make_shared<Core>()) {
    m_core->timeoutSecs = timeoutSecs;
    m_core->maxItems = maxItems;
    if (!clock) {
        if (Engine::Runtime* rt = Engine::Runtime::Current()) {
            // The default clock keeps a bare pointer, so the runtime must outlive its use.
            clock = [rt] { return rt->Service<Engine::TimeState>().UtcNow(); };
        } else {
            clock = [] { return std::chrono::system_clock::now(); };
        }
    }
    m_core->clock = std::move(clock);
}

std::size_t TemporalCache::Count() const {
    std::lock_guard lock(m_core->lock);
    return m_core->cache.size();
}

void TemporalCache::Get(const std::string& key, Getter getter, Action action) {
    Core& core = *m_core;
    std::optional<std::string> fresh;
    {
        std::lock_guard lock(core.lock);
        // The clock runs under the lock, so it must not call back into this cache.
        const TimePoint now = core.clock();
        auto it = core.cache.find(key);
        if (it != core.cache.end()) {
            Entry& e = it->second;
            // Another caller's fetch is running: queue the action and leave this getter unused.
            if (!e.fetched) {
                e.actions.push_back(std::move(action));
                return;
            }
            // With a 60-second timeout, a value fetched at 12:00:00 is already stale at 12:01:00.
            if (now < e.timeout) {
                fresh = e.value;
            } else {
                core.cache.erase(it);
            }
        }
        if (!fresh) {
            Entry entry;
            entry.actions.push_back(std::move(action));
            core.cache.emplace(key, std::move(entry));

            if (core.cache.size() > static_cast<std::size_t>(std::max<std::int32_t>(core.maxItems, 0))) {
                std::vector<std::pair<TimePoint, std::string>> done;
                // Only fetched entries may go; those in flight hold waiting actions, so the map
                // can exceed maxItems meanwhile.
                for (const auto& [k, e] : core.cache)
                    if (e.fetched) done.emplace_back(*e.fetched, k);
                std::stable_sort(done.begin(), done.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                std::int64_t excess =
                    static_cast<std::int64_t>(core.cache.size()) - static_cast<std::int64_t>(core.maxItems);
                for (const auto& [fetched, k] : done) {
                    auto found = core.cache.find(k);
                    // Oldest first: with 5 entries and maxItems 3, excess is 2, so the two oldest
                    // go and later ones only if expired.
                    if (excess > 0 || found->second.timeout < now) core.cache.erase(found);
                    --excess;
                }
            }
        }
    }
    if (fresh) {
        action(*fresh);
        return;
    }
    auto ticket = std::make_shared<Ticket>();
    ticket->core = m_core;
    ticket->key = key;
    Completion completion = [ticket](const std::string& value) {
        {
            std::lock_guard lock(ticket->m);
            ticket->called = true;
        }
        if (auto c = ticket->core.lock()) Complete(*c, ticket->key, value);
    };
    // Leaves the completion's copies as sole owners, so dropping the last one uncalled triggers
    // the failure value at once.
    ticket.reset();
    // A getter that throws drops its completion, which completes the entry
    // with the failure value; the failure itself goes to our caller.
    getter(std::move(completion));
}

void TemporalCache::Complete(Core& core, const std::string& key, const std::string& value) {
    std::vector<Action> waiting;
    {
        std::lock_guard lock(core.lock);
        Entry& e = core.cache[key];
        // Taking the actions out means each runs once, and outside the lock, where it may call Get
        // again. A repeated completion finds none waiting but replaces the value and restarts its
        // lifetime.
        waiting.swap(e.actions);
        e.value = value;
        e.fetched = core.clock();
        e.timeout = *e.fetched + std::chrono::seconds(core.timeoutSecs);
    }
    for (auto& a : waiting) {
        // Caught one by one so that a throwing action does not keep the value from the rest.
        try {
            a(value);
        } catch (const std::exception& ex) {
            Engine::Debug::LogException(ex);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace Zorvik
