#pragma once
// Text values by text key for a limited time; concurrent requests for one key
// share a single fetch. Any thread; the getter, the fresh-value action and the
// waiting actions run outside the cache's lock.
//
// A fetch that fails (its getter throws) or is abandoned (every copy of its
// completion is dropped uncalled) completes its entry with kFailedValue, which
// the waiting actions get and which expires like any other value, so a lost
// fetch never pins its key.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zorvik {

class TemporalCache {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Action = std::function<void(const std::string& value)>;
    // Called with the fetched text; may be called during the getter or later,
    // from any thread.
    using Completion = std::function<void(const std::string& value)>;
    using Getter = std::function<void(Completion completion)>;

    static inline const std::string kFailedValue{};

    struct Entry {
        std::optional<TimePoint> fetched;  // none while the fetch is in flight
        TimePoint timeout{};
        std::string value;
        std::vector<Action> actions;
    };

    // clock defaults to the wall clock of the runtime current here (simulated
    // in tests), or the system clock when there is none.
    TemporalCache(std::int32_t timeoutSecs, std::int32_t maxItems, Clock clock = {});

    // Delivers the value of key to action, at once when fresh, else after the fetch.
    void Get(const std::string& key, Getter getter, Action action);

    std::size_t Count() const;

private:
    struct Core;
    struct Ticket;
    static void Complete(Core& core, const std::string& key, const std::string& value);

    std::shared_ptr<Core> m_core;
};

}  // namespace Zorvik
