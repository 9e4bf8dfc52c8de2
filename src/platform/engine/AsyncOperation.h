#pragma once
// An operation that finishes later on the main thread (scene loads, resource
// loads, anything a task can wait on). Completion callbacks run once, on the
// thread that completes the operation; one added after completion runs at once.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

class AsyncOperation {
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    float progress() const {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }

    // Larger runs first among queued operations of the same kind.
    int priority = 0;
    // Scene loads only: while false, the load holds at progress 0.9.
    bool allowSceneActivation = true;

    void OnCompleted(std::function<void()> fn) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_done) {
                m_callbacks.push_back(std::move(fn));
                return;
            }
        }
        fn();
    }

    // Producer side.
    void SetProgress(float p) {
        std::lock_guard lock(m_mutex);
        m_progress = p;
    }
    void Complete() {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(m_mutex);
            if (m_done) return;
            m_done = true;
            m_progress = 1.0f;
            callbacks.swap(m_callbacks);
        }
        for (auto& fn : callbacks) fn();
    }

private:
    mutable std::mutex m_mutex;
    bool m_done = false;
    float m_progress = 0;
    std::vector<std::function<void()>> m_callbacks;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
