/*
 * Keeps a shared availability flag, checked on waking and again from Update while it is false.
 * PerformCheck writes false each time, so the checks repeat for as long as the component is
 * updated.
 */
#include "startup/FirebaseServicesCheck.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FirebaseServicesCheck, "Zorvik.FirebaseServicesCheck",
                          Engine::Field("checkDelaySeconds", &Zorvik::FirebaseServicesCheck::checkDelaySeconds));

namespace Zorvik {

bool FirebaseServicesCheck::PlayServicesAvailable() {
    return Engine::Runtime::Get().Service<State>().playServicesAvailable;
}

// With the last check at 10.0 and a delay of 1, the next is due from 11.0 on.
bool FirebaseServicesCheck::CanCheck() const { return Engine::Time::time() - lastCheck >= checkDelaySeconds; }

void FirebaseServicesCheck::PerformCheck() {
    lastCheck = Engine::Time::time();
    ++m_checks;
    Engine::Runtime::Get().Service<State>().playServicesAvailable = false;
}

void FirebaseServicesCheck::Awake() { PerformCheck(); }

void FirebaseServicesCheck::Update() {
    if (!PlayServicesAvailable() && CanCheck()) PerformCheck();
}

}  // namespace Zorvik
