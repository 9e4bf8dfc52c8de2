/*
 * Keeps finished time in m_accumulated and adds the span since m_startTicks while running, so a
 * reading never has to stop the watch.
 */
#include "platform/engine/Stopwatch.h"

#include <cmath>
#include <utility>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

std::int64_t Stopwatch::NowTicks() const {
    double seconds = 0;
    if (m_source) {
        seconds = m_source();
    } else {
        // The clock is looked up once and kept, so later reads need no current runtime.
        if (!m_time) m_time = &Runtime::Get().Service<TimeState>();
        seconds = m_time->RealtimeSinceStartup();
    }
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(Frequency)));
}

void Stopwatch::Start() {
    if (m_running) return;
    m_startTicks = NowTicks();
    m_running = true;
}

void Stopwatch::Stop() {
    if (!m_running) return;
    m_accumulated += NowTicks() - m_startTicks;
    m_running = false;
}

void Stopwatch::Reset() noexcept {
    m_running = false;
    m_accumulated = 0;
    m_startTicks = 0;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

std::int64_t Stopwatch::ElapsedTicks() const {
    return m_running ? m_accumulated + (NowTicks() - m_startTicks) : m_accumulated;
}

void Stopwatch::SetSource(Source source) {
    const bool running = m_running;
    // Stopping banks the span on the old clock and starting takes a new origin from the new one,
    // so their difference never counts: 10 to 12 s on the old clock stays 2 s even if the new one
    // begins at 500.
    if (running) Stop();
    m_source = std::move(source);
    if (running) Start();
}

}  // namespace Engine
