/*
 * Keeps the live session component in a service of the current Runtime, which the session
 * component sets and the AR queries read.
 */
#include "platform/ar/ARLifecycleManager.h"

#include "platform/ar/ARCoreSession.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
ARLifecycleManager::State& StateOf() { return Runtime::Get().Service<ARLifecycleManager::State>(); }
}  // namespace

ARCoreSession* ARLifecycleManager::SessionComponent() { return StateOf().session.get(); }

bool ARLifecycleManager::SessionRunning() {
    ARCoreSession* s = SessionComponent();
    return s && s->isActiveAndEnabled();
}

void ARLifecycleManager::Register(ARCoreSession* session) { StateOf().session = Ref<ARCoreSession>(session); }

void ARLifecycleManager::Unregister(const ARCoreSession* session) {
    State& s = StateOf();
    // If A is enabled and then B, disabling A must leave B live, so only the registered session
    // clears the entry.
    if (s.session.rawPointer() == session) s.session.reset();
}

}  // namespace Engine
