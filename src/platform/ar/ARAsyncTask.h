#pragma once
// An asynchronous answer of the AR platform (availability check, install
// request): an operation a task waits on, with the result it holds now.
// While pending the result is the platform's "still working" value
// (UnknownChecking, Uninitialized); completion sets the final one.

#include <memory>

#include "platform/engine/AsyncOperation.h"

namespace Engine {

template <class T>
class ARAsyncTask : public AsyncOperation {
public:
    explicit ARAsyncTask(T pending) : m_result(pending) {}

    T Result() const { return m_result; }
    // Main thread only (the AR runtime's frame step).
    void Finish(T result) {
        m_result = result;
        Complete();
    }

private:
    T m_result;
};

template <class T>
using ARAsyncTaskPtr = std::shared_ptr<ARAsyncTask<T>>;

}  // namespace Engine
