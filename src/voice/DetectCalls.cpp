#include "voice/DetectCalls.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct CallState {
    explicit CallState(Engine::Runtime&) {}
    bool inCall = false;
};
CallState& StateOf() { return Engine::Runtime::Get().Service<CallState>(); }
}  // namespace

bool DetectCalls::IsCallInProgress() { return StateOf().inCall; }
void DetectCalls::SetCallInProgress(bool inCall) { StateOf().inCall = inCall; }

}  // namespace Zorvik
