#pragma once
// One app instance. Everything the app treats as process-wide (singleton
// registrations, registries, scenes, time, the log, preferences, the device
// description) is a service of a Runtime, so that several app instances can
// live in one process and be ticked in turn.
//
// Code reaches its runtime through Runtime::Current(), a thread-local pointer
// that the frame loop sets and that every thread started by a runtime sets for
// itself (see Runtime::Bind and RuntimeScope).

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {

class Runtime;

namespace detail {
struct ServiceHolder {
    virtual ~ServiceHolder() = default;
};

template <class T>
struct ServiceHolderOf final : ServiceHolder {
    template <class... A>
    explicit ServiceHolderOf(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
};

std::size_t NextServiceSlot();

template <class T>
std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

struct RuntimeOptions {
    // Persistent data folder (databases, preferences). Created when missing.
    std::filesystem::path dataPath;
    // Temporary cache folder; defaults to dataPath / "cache".
    std::filesystem::path temporaryCachePath;
    // The app's resources by path; defaults to the source tree's resources/.
    std::filesystem::path resourcesPath;
    // Read-only asset folder; defaults to resourcesPath / "assets".
    std::filesystem::path streamingAssetsPath;
    // Device description JSON text; empty means the resource "device.json".
    std::string deviceDescription;
    // Command-line words after the options (the "+name" switches and others).
    std::vector<std::string> arguments;
    // True: time advances only when the harness steps it. False: real clock.
    bool simulatedClock = true;
    // Echo log lines to stderr.
    bool logToStderr = false;
    // Diagnostic name ("client-a"), used in thread names and log echo.
    std::string name = "runtime";
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of the calling thread, or null.
    static Runtime* Current() noexcept;
    // The runtime of the calling thread; throws std::logic_error when none is set.
    static Runtime& Get();

    const RuntimeOptions& Options() const noexcept { return m_options; }

    // The per-runtime instance of T, made on first use. T is constructed with
    // (Runtime&) when it can be, else default-constructed. Thread-safe; the
    // look-up after the first use costs one atomic load.
    template <class T>
    T& Service() {
        const std::size_t slot = detail::ServiceSlot<T>();
        CheckSlot(slot);
        if (auto* h = m_slots[slot].load(std::memory_order_acquire))
            return static_cast<detail::ServiceHolderOf<T>*>(h)->value;
        return CreateService<T>(slot);
    }

    // The per-runtime instance of T if it has been made, else null.
    template <class T>
    T* FindService() noexcept {
        const std::size_t slot = detail::ServiceSlot<T>();
        if (slot >= kMaxServices) return nullptr;
        auto* h = m_slots[slot].load(std::memory_order_acquire);
        return h ? &static_cast<detail::ServiceHolderOf<T>*>(h)->value : nullptr;
    }

    // Main-thread identity: the thread that made the runtime, until changed.
    // Out of line: a task asking it may have changed thread since it last did.
    bool IsMainThread() const noexcept;
    std::thread::id MainThreadId() const noexcept { return m_mainThread; }
    void SetMainThread(std::thread::id id) noexcept { m_mainThread = id; }

    // Wraps fn so that it runs with this runtime current on whatever thread
    // calls it. Use for every thread and callback a runtime starts.
    template <class F>
    auto Bind(F fn) {
        return [this, fn = std::move(fn)](auto&&... args) mutable {
            RuntimeScopeGuard guard(this);
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Starts a thread named `name` (OS thread name, at most 15 characters)
    // that runs fn with this runtime current.
    std::thread StartThread(std::string name, std::function<void()> fn);

    // Called by the destructor first, before services go: lets services that
    // own threads stop them while every other service still exists. Runs the
    // registered callbacks in reverse order of registration.
    void AddShutdownCallback(std::function<void()> fn);

private:
    struct RuntimeScopeGuard {
        explicit RuntimeScopeGuard(Runtime* rt);
        ~RuntimeScopeGuard();
        Runtime* previous;
    };

    static constexpr std::size_t kMaxServices = 2048;

    void CheckSlot(std::size_t slot) const {
        if (slot >= kMaxServices) throw std::length_error("Engine::Runtime: too many service types");
    }

    template <class T>
    T& CreateService(std::size_t slot) {
        std::unique_lock lock(m_createMutex);
        if (auto* h = m_slots[slot].load(std::memory_order_acquire))
            return static_cast<detail::ServiceHolderOf<T>*>(h)->value;
        // Construct outside the table but under the creation lock, which is
        // re-entrant so a service may ask for others while it is being made.
        std::unique_ptr<detail::ServiceHolderOf<T>> holder;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            holder = std::make_unique<detail::ServiceHolderOf<T>>(*this);
        else
            holder = std::make_unique<detail::ServiceHolderOf<T>>();
        auto* raw = holder.get();
        m_owned.emplace_back(slot, std::move(holder));
        m_slots[slot].store(raw, std::memory_order_release);
        return raw->value;
    }

    RuntimeOptions m_options;
    std::thread::id m_mainThread;
    std::recursive_mutex m_createMutex;
    std::array<std::atomic<detail::ServiceHolder*>, kMaxServices> m_slots{};
    std::vector<std::pair<std::size_t, std::unique_ptr<detail::ServiceHolder>>> m_owned;  // creation order
    std::mutex m_shutdownMutex;
    std::vector<std::function<void()>> m_shutdownCallbacks;

    friend class RuntimeScope;
};

// Makes rt the current runtime of this thread for the scope's lifetime, then
// restores the previous one.
class RuntimeScope {
public:
    explicit RuntimeScope(Runtime* rt) : m_guard(rt) {}
    explicit RuntimeScope(Runtime& rt) : m_guard(&rt) {}
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;

private:
    Runtime::RuntimeScopeGuard m_guard;
};

}  // namespace Engine
