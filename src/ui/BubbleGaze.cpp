/*
 * Keeps the gaze state as a service of the current runtime.
 */
#include "ui/BubbleGaze.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

BubbleGaze::ClassState& BubbleGaze::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

}  // namespace Zorvik
