/*
 * Routes each log line to the current runtime's LogHub, or straight to stderr when the thread has
 * no runtime. The free functions in Debug all end in WriteCurrent, and LogHub::Write then echoes,
 * captures and dispatches the line to listeners. One mutex guards the listener list, the capture
 * and the two switches, while a per-thread depth counter keeps a listener that logs from setting
 * off another dispatch.
 */
#include "platform/engine/Debug.h"

#include <cstdio>
#include <typeinfo>

#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
// Above zero while this thread is calling listeners. The hubs of all runtimes share it, so a line
// that a listener writes to another hub is not dispatched either, though it can still be echoed
// and captured.
thread_local int t_dispatchDepth = 0;

void WriteCurrent(LogType type, std::string_view message, std::string stackTrace = {}) {
    if (Runtime* rt = Runtime::Current()) {
        rt->Service<LogHub>().Write(type, std::string(message), std::move(stackTrace));
        return;
    }
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
}
}  // namespace

const char* LogTypeName(LogType type) noexcept {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

LogHub::LogHub(Runtime& runtime) : m_name(runtime.Options().name), m_echo(runtime.Options().logToStderr) {}

void LogHub::Write(LogType type, std::string message, std::string stackTrace) {
    LogEntry entry{type, std::move(message), std::move(stackTrace), std::this_thread::get_id()};
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(m_mutex);
        if (m_echo)
            std::fprintf(stderr, "%s [%s] %s\n", m_name.c_str(), LogTypeName(type), entry.message.c_str());
        if (m_capture) m_captured.push_back(entry);
        if (t_dispatchDepth == 0) {
            listeners.reserve(m_listeners.size());
            // Copying the shared pointers keeps each listener alive once the lock is released, so
            // a listener may add or remove listeners, itself included, without deadlock. One
            // removed in the meantime can still receive this line.
            for (auto& l : m_listeners) listeners.push_back(l.fn);
        }
    }
    if (listeners.empty()) return;
    ++t_dispatchDepth;
    for (auto& fn : listeners) {
        try {
            (*fn)(entry);
        } catch (...) {
            // A failing listener must not take the logging thread down.
        }
    }
    --t_dispatchDepth;
}

int LogHub::AddListener(Listener listener) {
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void LogHub::RemoveListener(int id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
}

std::vector<LogEntry> LogHub::Captured() const {
    std::lock_guard lock(m_mutex);
    return m_captured;
}

void LogHub::ClearCapture() {
    std::lock_guard lock(m_mutex);
    m_captured.clear();
}

void LogHub::SetCapture(bool on) {
    std::lock_guard lock(m_mutex);
    m_capture = on;
    if (!on) m_captured.clear();
}

void LogHub::SetEcho(bool on) {
    std::lock_guard lock(m_mutex);
    m_echo = on;
}

namespace Debug {
void Log(std::string_view message) { WriteCurrent(LogType::Log, message); }
void LogWarning(std::string_view message) { WriteCurrent(LogType::Warning, message); }
void LogError(std::string_view message) { WriteCurrent(LogType::Error, message); }
void LogAssert(std::string_view message) { WriteCurrent(LogType::Assert, message); }

// std::exception is polymorphic, so typeid gives the dynamic type of the object behind the
// reference. The text of name() depends on the compiler.
void LogException(const std::exception& e) { WriteCurrent(LogType::Exception, e.what(), typeid(e).name()); }

void LogException(std::exception_ptr e) {
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex);
    } catch (...) {
        WriteCurrent(LogType::Exception, "unknown exception");
    }
}

void Assert(bool condition, std::string_view message) {
    if (!condition) LogAssert(message);
}
}  // namespace Debug

}  // namespace Engine
