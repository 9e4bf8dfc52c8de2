#pragma once
// The timers of Behaviour::Invoke and InvokeRepeating for one runtime (a
// Runtime service), on scaled time. The frame loop runs the due ones in its
// timer phase; see Behaviour.h for the rules.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Behaviour;
class Runtime;
struct ObjectLife;

class InvokeTimers {
public:
    // Rounding slack when comparing a due time with the frame time.
    static constexpr double kDueTolerance_s = 1e-7;

    explicit InvokeTimers(Runtime& runtime);
    InvokeTimers(const InvokeTimers&) = delete;
    InvokeTimers& operator=(const InvokeTimers&) = delete;

    // rate_s == 0 means once. Returns the timer's id.
    std::uint64_t Add(Behaviour* owner, std::string name, std::function<void()> fn, double delay_s, double rate_s);
    // Every timer of owner, or those of owner with that name.
    void Cancel(const Behaviour* owner);
    void Cancel(const Behaviour* owner, const std::string& name);
    bool IsInvoking(const Behaviour* owner) const;
    bool IsInvoking(const Behaviour* owner, const std::string& name) const;

    // Runs every timer due at scaled time `now` (once each).
    void RunDue(double now);
    std::size_t count() const noexcept { return m_timers.size(); }

private:
    struct Timer {
        const Behaviour* owner;
        std::shared_ptr<ObjectLife> life;
        std::string name;
        std::shared_ptr<std::function<void()>> fn;
        double due;
        double rate;
    };
    struct QueueEntry {
        double due;
        std::uint64_t id;  // creation order breaks ties
        bool operator>(const QueueEntry& o) const { return due != o.due ? due > o.due : id > o.id; }
    };

    Runtime& m_runtime;
    std::unordered_map<std::uint64_t, Timer> m_timers;
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<QueueEntry>> m_queue;
    std::uint64_t m_nextId = 1;
};

}  // namespace Engine
