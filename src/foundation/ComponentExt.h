#pragma once
// Helpers on components: the printable path of a component's object, and the
// slow start of a resumable task (its first step on the slow worker).

#include <memory>
#include <string>

#include "foundation/WaitManual.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ComponentExt {
public:
    // "<null>" for no component, else the qualified name of its object.
    static std::string QualifiedName(const Engine::Ref<Engine::Component>& component);

    // Runs the routine's first step on the slow worker and the rest on the
    // main thread as a task of the component; the wait object completes when
    // the routine has ended. What the first step waited on is not waited for.
    // Without a started pool the whole routine runs on the main thread. The
    // first step must touch no engine object.
    static std::shared_ptr<WaitManual> StartSlowTask(Engine::Behaviour* component, Engine::Coroutine routine);
};

}  // namespace Zorvik
