#pragma once
// The log lines a flood of peers repeats (refusals, time-outs, bad
// requests): the first line of a key in a window is logged as it comes, the
// others of that window are counted and logged as one line with their count
// once the window is over, so that a flood cannot fill the log (and its
// database's budget for the run) while each key is still seen.
//
// At most maxKeys keys are kept apart (the keys may come from peers, such
// as their addresses); lines of further keys share the key otherKey. Not
// thread-safe: the owner serialises its calls.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Zorvik {

class RepeatedLines {
public:
    using Clock = std::chrono::steady_clock;
    // The line that gives a window's count: its key, its first line's text
    // and how many more lines the window counted.
    using CountText = std::function<std::string(const std::string& key, const std::string& text, std::uint64_t more)>;

    RepeatedLines(Clock::duration window, std::size_t maxKeys, std::string otherKey, CountText countText);

    // Logs text (a warning, or an error when error is set) when it is the
    // first of key's window at now; otherwise counts it.
    void Log(const std::string& key, bool error, std::string text, Clock::time_point now);
    // When the next count is due; none while nothing is counted.
    std::optional<Clock::time_point> NextCount() const;
    // Logs the counts of the windows over at now and forgets those windows.
    void Count(Clock::time_point now);
    // Logs every count and forgets every window (at shutdown).
    void Flush();

    // A clock in seconds (the frame clock) as this class's time.
    static Clock::time_point At(double seconds);

private:
    struct Window {
        Clock::time_point start;
        std::uint64_t more = 0;
        bool error = false;
        std::string text;
    };
    void Close(const std::string& key, const Window& w) const;

    Clock::duration m_window;
    std::size_t m_maxKeys;
    std::string m_otherKey;
    CountText m_countText;
    std::map<std::string, Window> m_windows;
};

}  // namespace Zorvik
