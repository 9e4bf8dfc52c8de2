#include "platform/engine/Runtime.h"

#include "platform/engine/ProcessMemory.h"

#include "ResourcesDir.h"
#include "platform/engine/RuntimeRandom.h"
#include "platform/engine/ThisThread.h"

#include <pthread.h>

#include <system_error>

namespace Engine {

namespace {
thread_local Runtime* t_current = nullptr;
std::atomic<std::size_t> g_nextSlot{0};

std::filesystem::path DefaultResources() {
    return ZORVIK_RESOURCES_DIR;
}
}  // namespace

std::size_t detail::NextServiceSlot() { return g_nextSlot.fetch_add(1, std::memory_order_relaxed); }

Runtime::RuntimeScopeGuard::RuntimeScopeGuard(Runtime* rt) : previous(t_current) { t_current = rt; }
Runtime::RuntimeScopeGuard::~RuntimeScopeGuard() { t_current = previous; }

Runtime::Runtime(RuntimeOptions options) : m_options(std::move(options)), m_mainThread(std::this_thread::get_id()) {
    ProcessMemory::Configure();
    if (m_options.dataPath.empty())
        m_options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-" + m_options.name);
    if (m_options.temporaryCachePath.empty()) m_options.temporaryCachePath = m_options.dataPath / "cache";
    if (m_options.resourcesPath.empty()) m_options.resourcesPath = DefaultResources();
    if (m_options.streamingAssetsPath.empty()) m_options.streamingAssetsPath = m_options.resourcesPath / "assets";
    std::error_code ec;
    std::filesystem::create_directories(m_options.dataPath, ec);
    std::filesystem::create_directories(m_options.temporaryCachePath, ec);
    // Random draws from the current runtime's generator.
    Random::SetStateSource(&RuntimeRandom::CurrentState);
}

Runtime::~Runtime() {
    RuntimeScopeGuard guard(this);
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_shutdownMutex);
        callbacks.swap(m_shutdownCallbacks);
    }
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) (*it)();
    // Services go in reverse order of creation: a service made later may use
    // one made earlier, never the other way round.
    // A service being destroyed is unreachable; the others stay reachable.
    for (;;) {
        std::unique_ptr<detail::ServiceHolder> last;
        {
            std::lock_guard lock(m_createMutex);
            if (m_owned.empty()) break;
            m_slots[m_owned.back().first].store(nullptr, std::memory_order_release);
            last = std::move(m_owned.back().second);
            m_owned.pop_back();
        }
        last.reset();
    }
}

// Out of line and never inlined, also where link-time optimisation could:
// a task that resumes on another thread must read that thread's pointer, not
// an address of t_current worked out before it suspended (ThisThread.h).
[[gnu::noinline]] Runtime* Runtime::Current() noexcept { return t_current; }

[[gnu::noinline]] Runtime& Runtime::Get() {
    if (!t_current) throw std::logic_error("Engine::Runtime: no runtime is current on this thread");
    return *t_current;
}

[[gnu::noinline]] bool Runtime::IsMainThread() const noexcept { return CurrentThreadId() == m_mainThread; }

std::thread Runtime::StartThread(std::string name, std::function<void()> fn) {
    return std::thread([this, name = std::move(name), fn = std::move(fn)]() {
        RuntimeScopeGuard guard(this);
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        fn();
    });
}

void Runtime::AddShutdownCallback(std::function<void()> fn) {
    std::lock_guard lock(m_shutdownMutex);
    m_shutdownCallbacks.push_back(std::move(fn));
}

}  // namespace Engine
