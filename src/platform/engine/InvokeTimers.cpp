/*
 * Holds delayed and repeating callbacks and runs those that are due. The map decides which timers
 * exist, while the queue only orders them by due time: cancelling erases from the map and leaves a
 * stale queue entry, which RunDue drops when it reaches it. RunDue first collects the due ids and
 * then calls them, so callbacks may add or cancel timers as they run.
 */
#include "platform/engine/InvokeTimers.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

InvokeTimers::InvokeTimers(Runtime& runtime) : m_runtime(runtime) {}

std::uint64_t InvokeTimers::Add(Behaviour* owner, std::string name, std::function<void()> fn, double delay_s,
                                double rate_s) {
    const std::uint64_t id = m_nextId++;
    const double due = m_runtime.Service<TimeState>().time + (delay_s > 0 ? delay_s : 0);
    m_timers.emplace(id, Timer{owner, owner->life(), std::move(name),
                               std::make_shared<std::function<void()>>(std::move(fn)), due, rate_s > 0 ? rate_s : 0});
    m_queue.push({due, id});
    return id;
}

void InvokeTimers::Cancel(const Behaviour* owner) {
    std::erase_if(m_timers, [owner](const auto& kv) { return kv.second.owner == owner; });
}

void InvokeTimers::Cancel(const Behaviour* owner, const std::string& name) {
    std::erase_if(m_timers, [&](const auto& kv) { return kv.second.owner == owner && kv.second.name == name; });
}

bool InvokeTimers::IsInvoking(const Behaviour* owner) const {
    // A dead owner's timers stay in the map until their due time comes up, so the life flag has to
    // be checked as well.
    for (const auto& kv : m_timers)
        if (kv.second.owner == owner && kv.second.life->alive) return true;
    return false;
}

bool InvokeTimers::IsInvoking(const Behaviour* owner, const std::string& name) const {
    for (const auto& kv : m_timers)
        if (kv.second.owner == owner && kv.second.name == name && kv.second.life->alive) return true;
    return false;
}

void InvokeTimers::RunDue(double now) {
    // Sums of frame times drift by rounding: a timer due "at" this frame's
    // time must not slip to the next frame.
    now += kDueTolerance_s;
    std::vector<std::uint64_t> due;
    while (!m_queue.empty() && m_queue.top().due <= now) {
        const QueueEntry e = m_queue.top();
        m_queue.pop();
        auto it = m_timers.find(e.id);
        // Exact comparison of doubles works here because the map and the queue were given the same
        // value.
        if (it == m_timers.end() || it->second.due != e.due) continue;  // cancelled or rescheduled
        if (!it->second.life->alive) {
            m_timers.erase(it);
            continue;
        }
        due.push_back(e.id);
    }
    for (std::uint64_t id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end() || !it->second.life->alive) continue;  // cancelled by an earlier timer
        // This reference keeps the function alive during the call, even though a one-shot timer is
        // erased first and a repeating one may cancel itself.
        std::shared_ptr<std::function<void()>> fn = it->second.fn;
        if (it->second.rate > 0) {
            // Counts from the previous due time, not from now. With due 1.0, rate 0.5 and now 3.0
            // the timer runs once and becomes due at 1.5, so it catches up by one run per RunDue
            // call.
            it->second.due += it->second.rate;
            m_queue.push({it->second.due, id});
        } else {
            m_timers.erase(it);
        }
        ObjectRegistry::Guard(*fn);
    }
}

}  // namespace Engine
