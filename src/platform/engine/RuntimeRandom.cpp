/*
 * Seeds a runtime's generator once, at construction, and finds it again on each request through
 * the calling thread's runtime, creating the service on first use.
 */
#include "platform/engine/RuntimeRandom.h"

#include <random>

#include "platform/engine/Runtime.h"

namespace Engine {

RuntimeRandom::RuntimeRandom(Runtime& runtime) {
    if (runtime.Options().simulatedClock) {
        state.Seed(static_cast<std::uint32_t>(kSimulatedSeed));
    } else {
        std::random_device device;
        state.Seed(device());
    }
}

RandomState* RuntimeRandom::CurrentState() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Service<RuntimeRandom>().state : nullptr;
}

}  // namespace Engine
