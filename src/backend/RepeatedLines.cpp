/*
 * Limits repeated log lines by keeping one open window per key in m_windows. Log first lets Count
 * close the windows that are over, then either prints the line and opens a window or adds to that
 * window's counter. Count and Flush both report through Close.
 */
#include "backend/RepeatedLines.h"

#include <utility>

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

void Emit(bool error, const std::string& text) {
    if (error)
        Engine::Debug::LogError(text);
    else
        Engine::Debug::LogWarning(text);
}

}  // namespace

RepeatedLines::RepeatedLines(Clock::duration window, std::size_t maxKeys, std::string otherKey, CountText countText)
    : m_window(window), m_maxKeys(maxKeys), m_otherKey(std::move(otherKey)), m_countText(std::move(countText)) {}

RepeatedLines::Clock::time_point RepeatedLines::At(double seconds) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

void RepeatedLines::Log(const std::string& key, bool error, std::string text, Clock::time_point now) {
    Count(now);
    // With maxKeys 2 and windows open for a and b, a line for c goes to m_otherKey, so the map
    // holds at most maxKeys + 1 windows.
    const std::string& kept = m_windows.count(key) || m_windows.size() < m_maxKeys ? key : m_otherKey;
    const auto [w, fresh] = m_windows.try_emplace(kept);
    if (!fresh) {
        ++w->second.more;
        return;
    }
    w->second.start = now;
    w->second.error = error;
    w->second.text = std::move(text);
    Emit(w->second.error, w->second.text);
}

std::optional<RepeatedLines::Clock::time_point> RepeatedLines::NextCount() const {
    std::optional<Clock::time_point> next;
    // Windows without repeats have nothing to report and ask for no wake-up; they stay until the
    // next Count or Flush.
    for (const auto& [key, w] : m_windows)
        if (w.more > 0 && (!next || w.start + m_window < *next)) next = w.start + m_window;
    return next;
}

void RepeatedLines::Count(Clock::time_point now) {
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (now < it->second.start + m_window) {
            ++it;
            continue;
        }
        Close(it->first, it->second);
        it = m_windows.erase(it);
    }
}

void RepeatedLines::Flush() {
    for (const auto& [key, w] : m_windows) Close(key, w);
    m_windows.clear();
}

void RepeatedLines::Close(const std::string& key, const Window& w) const {
    // A window with a single line closes silently, because that line was already logged.
    if (w.more > 0) Emit(w.error, m_countText(key, w.text, w.more));
}

}  // namespace Zorvik
