#include "net/sessions/NetClient.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

NetClient::ClassState& NetClient::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

ClientGUID* NetClient::MyClientID() {
    ClassState& state = Class();
    if (!state.m_started) {
        state.m_started = true;
        state.m_myClientID = ClientGUID::MakeNew(kClientIdNonce);
    }
    return state.m_myClientID;
}

ClientGUID* NetClient::PreviousClientID() { return Class().m_previousClientID; }

void NetClient::ChangeClientGUID() {
    ClassState& state = Class();
    state.m_previousClientID = MyClientID();
    state.m_myClientID = ClientGUID::MakeNew(kClientIdNonce);
    state.clientAccounceStream = nullptr;
}

}  // namespace Zorvik
