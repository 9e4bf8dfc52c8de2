#include "onboarding/EarlyAccess.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct EarlyAccessState {
    explicit EarlyAccessState(Engine::Runtime&) {}
    bool complete = true;
};
EarlyAccessState& StateOf() { return Engine::Runtime::Get().Service<EarlyAccessState>(); }
}  // namespace

bool EarlyAccess::isComplete() { return StateOf().complete; }
void EarlyAccess::Begin() { StateOf().complete = false; }
void EarlyAccess::Complete() { StateOf().complete = true; }

}  // namespace Zorvik
