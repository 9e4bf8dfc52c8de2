#include "platform/ik/IkComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimitAngle.h"
#include "platform/ik/RotationLimitHinge.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_IK_COMPONENTS(X)  \
    X(Engine::IKChainSolver)     \
    X(Engine::IKAimSolver)       \
    X(Engine::IKLimbSolver)      \
    X(Engine::RotationLimitAngle) \
    X(Engine::RotationLimitHinge)

ZORVIK_IK_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterIkComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_IK_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
