#include "onboarding/PlatformCheckStep.h"

#include "backend/AccountPlatform.h"
#include "backend/ServerStatus.h"
#include "ui/panes/VRBox.h"

namespace Zorvik {

Engine::Coroutine PlatformCheckStep::Check() {
    // Without a linker (none in this build) the check is over.
    if (!AccountPlatform::exists() || !ServerStatus::Online()) co_return;
    co_await Engine::WaitWhile([] { return VRBox::waitingForButton(); });
}

Engine::Coroutine PlatformCheckStep::Execute() {
    co_await Check();
    End();
}

}  // namespace Zorvik
