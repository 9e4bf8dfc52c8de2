#pragma once
// The AR platform's lifecycle manager: which session component is the live
// one (the last one enabled; none once it is disabled or destroyed).

#include "platform/engine/Ref.h"

namespace Engine {

class ARCoreSession;
class Runtime;

class ARLifecycleManager {
public:
    struct State {
        explicit State(Runtime&) {}
        Ref<ARCoreSession> session;
    };
    // The live session component, or null.
    static ARCoreSession* SessionComponent();
    // A session component is enabled and its object active.
    static bool SessionRunning();

    // The session component's side.
    static void Register(ARCoreSession* session);
    static void Unregister(const ARCoreSession* session);
};

}  // namespace Engine
