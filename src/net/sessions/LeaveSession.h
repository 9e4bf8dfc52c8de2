#pragma once
// Quitting a remote session back to a fresh local session.

#include <functional>

namespace Zorvik {

class LeaveSession {
public:
    // The current local session stops accepting joins; the default
    // experience loads, and at its switchover a new local session that
    // accepts joins is created and attached. False when there is no
    // experience session component to do it (nothing changes then).
    static bool QuitRemoteSession(std::function<void()> postLoad);
};

}  // namespace Zorvik
