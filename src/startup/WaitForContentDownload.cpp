/*
 * Sets a flag held in a runtime service and returns without suspending, leaving the host component
 * unused.
 */
#include "startup/WaitForContentDownload.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

bool WaitForContentDownload::finished() { return Engine::Runtime::Get().Service<State>().finished; }

Engine::Coroutine WaitForContentDownload::RunScreen(BaseComponent*) {
    Engine::Runtime::Get().Service<State>().finished = true;
    co_return;
}

}  // namespace Zorvik
