/*
 * Holds a list of named work sources and blocks until they are idle. Add hands out a Registration
 * that points weakly at the shared list and later erases its entry by id. The waits walk snapshots
 * of the list, repeat in rounds, and take in the process-wide instance as well as this one.
 */
#include "platform/engine/RealWork.h"

#include <algorithm>
#include <utility>

namespace Engine {

struct RealWork::Registration::State {
    std::mutex lock;
    // Starts at 1 because an empty Registration carries 0, which must match no entry.
    std::uint64_t nextId = 1;
    std::vector<Entry> entries;
};

RealWork::Registration::Registration(Registration&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

RealWork::Registration& RealWork::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        Reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void RealWork::Registration::Reset() {
    if (auto state = m_state.lock()) {
        // Declared before the guard and so destroyed after it; whatever the source's functions
        // captured may then use this list without a deadlock.
        std::shared_ptr<const Source> gone;  // released outside the lock
        std::lock_guard guard(state->lock);
        auto& e = state->entries;
        auto it = std::find_if(e.begin(), e.end(), [&](const Entry& x) { return x.id == m_id; });
        if (it != e.end()) {
            gone = std::move(it->source);
            e.erase(it);
        }
    }
    m_state.reset();
    m_id = 0;
}

RealWork::RealWork() : m_state(std::make_shared<Registration::State>()) {}

RealWork::Registration RealWork::Add(std::string name, Source source) {
    std::lock_guard guard(m_state->lock);
    const std::uint64_t id = m_state->nextId++;
    m_state->entries.push_back({id, std::move(name), std::make_shared<const Source>(std::move(source))});
    return Registration(m_state, id);
}

std::vector<RealWork::Entry> RealWork::Snapshot() {
    std::lock_guard guard(m_state->lock);
    // The copies share each Source, so one removed during a walk stays alive until the snapshot
    // goes.
    return m_state->entries;
}

std::optional<std::string> RealWork::WaitOwn(Clock::time_point deadline, bool& waited) {
    // Sources are called outside the lock: one may add or remove another.
    for (const Entry& e : Snapshot()) {
        if (!e.source->busy()) continue;
        // Set even when the wait succeeds, which makes WaitSettled look through all sources once
        // more.
        waited = true;
        if (!e.source->wait(deadline)) return e.name;
    }
    return std::nullopt;
}

std::optional<std::string> RealWork::WaitSettled(Clock::time_point deadline) {
    RealWork& process = Process();
    for (;;) {
        bool waited = false;
        if (auto busy = WaitOwn(deadline, waited)) return busy;
        if (this != &process)
            if (auto busy = process.WaitOwn(deadline, waited)) return busy;
        if (!waited) return std::nullopt;
    }
}

std::optional<std::string> RealWork::WaitSettledOrStalled(Clock::duration stallLimit) {
    std::uint64_t seen = Progress();
    auto movedAt = Clock::now();
    for (;;) {
        // With a limit of 10 s and the last progress at 1 s, the first wait ends at 10 s and the
        // second at 20 s, 19 s after that progress.
        auto busy = WaitSettled(movedAt + stallLimit);
        if (!busy) return std::nullopt;
        const std::uint64_t now = Progress();
        if (now == seen) return busy;
        // Something moved since the last look: another full limit from here.
        seen = now;
        movedAt = Clock::now();
    }
}

std::uint64_t RealWork::Progress() {
    std::uint64_t sum = 0;
    RealWork& process = Process();
    // Null when this is the process instance, so its counts are not added twice.
    for (RealWork* w : {this, this == &process ? nullptr : &process})
        if (w)
            for (const Entry& e : w->Snapshot())
                if (e.source->progress) sum += e.source->progress();
    return sum;
}

bool RealWork::Busy() {
    for (RealWork* w : {this, &Process()})
        for (const Entry& e : w->Snapshot())
            if (e.source->busy()) return true;
    return false;
}

RealWork& RealWork::Process() {
    static RealWork process;
    return process;
}

}  // namespace Engine
