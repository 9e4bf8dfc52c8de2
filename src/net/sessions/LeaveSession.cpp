#include "net/sessions/LeaveSession.h"

#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

bool LeaveSession::QuitRemoteSession(std::function<void()> postLoad) {
    ExperienceSession* binding = ExperienceSession::Instance();
    if (!binding) {
        Engine::Debug::LogError("QuitRemoteSession without an experience session");
        return false;
    }
    // Away from the own session (a recording watched from it): back to it.
    if (NetSession* own = ExperienceSession::WaitingOwnSession()) {
        binding->SwitchActiveSession(own, std::move(postLoad));
        return binding->nextSessionID.has_value();
    }
    NetSession* local = NetSessions::LocalSession();
    const bool wasAccepting = local && local->info.m_isAcceptingJoins;
    if (local) local->info.m_isAcceptingJoins = false;
    binding->SwitchActiveSession(nullptr, std::move(postLoad));
    if (!binding->nextSessionID) {
        // The load was refused: no new local session is coming, so the one
        // we have keeps taking joins.
        if (local) local->info.m_isAcceptingJoins = wasAccepting;
        return false;
    }
    return true;
}

}  // namespace Zorvik
