/*
 * Keeps the block count in one state object per runtime, so several callers can block input and it
 * returns only after the last release.
 */
#include "ui/InteractionController.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

InteractionController::ClassState& InteractionController::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

void InteractionController::DisableInput() { ++Class().inputDisabledCount; }

void InteractionController::EnableInput() {
    int& count = Class().inputDisabledCount;
    if (count > 0) --count;
}

}  // namespace Zorvik
