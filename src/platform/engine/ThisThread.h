#pragma once
// The calling thread, asked in a way no optimiser can answer from memory.
//
// A task (Engine::Coroutine) may suspend on one thread and resume on another
// (Coroutine::Advance on a worker, then the scheduler on the main thread).
// Inside its body the compiler sees one function: std::this_thread::get_id()
// inlines to pthread_self(), which the C library declares const, and the
// address of a thread_local is computed once per function, so an optimised
// build may reuse the first thread's answer after the hop. Code a task runs
// reads the thread, and thread-local state (Runtime::Current()), only through
// calls defined out of line, which are asked again after every suspension.

#include <thread>

namespace Engine {

// The calling thread's id (never inlined; see above).
std::thread::id CurrentThreadId() noexcept;

}  // namespace Engine
