#include "foundation/EventHandlers.h"

#include <atomic>

#include "platform/engine/Debug.h"

namespace Zorvik {

std::size_t EventHandlers::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void EventHandlers::WarnNothingToRemove(const std::string& typeName) {
    Engine::Debug::LogWarning("There are no " + typeName + " handlers to remove");
}

void EventHandlers::LogHandlerError(std::exception_ptr error) { Engine::Debug::LogException(error); }

}  // namespace Zorvik
