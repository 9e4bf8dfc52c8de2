#pragma once
// Quitting a remote session back to a fresh local session, or to the own
// one that waits for this client.

#include <functional>

namespace Zorvik {

class LeaveSession {
public:
    // The current local session stops accepting joins; the default
    // experience loads, and at its switchover a new local session that
    // accepts joins is created and attached. False when there is no
    // experience session component to do it (nothing changes then).
    // Away from the own local session that waits for this client
    // (ExperienceSession::WaitingOwnSession), it goes back to that one
    // instead, as its host.
    static bool QuitRemoteSession(std::function<void()> postLoad);
};

}  // namespace Zorvik
