/*
 * Fetches the thread id afresh within a real, never-inlined call.
 */
#include "platform/engine/ThisThread.h"

namespace Engine {

[[gnu::noinline]] std::thread::id CurrentThreadId() noexcept { return std::this_thread::get_id(); }

}  // namespace Engine
