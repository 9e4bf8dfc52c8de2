#pragma once
// The engine log. Every line goes to the current runtime's log: its threaded
// listeners (called on whatever thread logged), its capture (tests assert on
// exact texts) and optionally stderr. A thread with no current runtime logs to
// stderr only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine {

class Runtime;

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type) noexcept;

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string stackTrace;  // exception type for LogException, else empty
    std::thread::id thread;
};

// Per-runtime log state (a Runtime service).
class LogHub {
public:
    using Listener = std::function<void(const LogEntry&)>;

    explicit LogHub(Runtime& runtime);

    void Write(LogType type, std::string message, std::string stackTrace = {});

    // Threaded listener: called on the logging thread, outside the hub's lock.
    // A listener that logs itself is not called again for that nested line.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    // Every line since capture was turned on (or since ClearCapture), in order.
    std::vector<LogEntry> Captured() const;
    void ClearCapture();
    void SetCapture(bool on);
    void SetEcho(bool on);

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::string m_name;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_listeners;
    int m_nextId = 1;
    std::vector<LogEntry> m_captured;
    bool m_capture = false;  // the test harness turns it on
    bool m_echo = false;
};

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogException(const std::exception& e);
void LogException(std::exception_ptr e);
// Logs an assert-type line when condition is false.
void Assert(bool condition, std::string_view message = "Assertion failed");
void LogAssert(std::string_view message);

// Runs fn at a dispatch boundary: an exception it throws is logged and goes no
// further. Returns false when fn threw.
template <class F>
bool Guard(F&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        LogException(std::current_exception());
        return false;
    }
}
}  // namespace Debug

}  // namespace Engine
