/*
 * Holds the current and previous client id in a per-runtime service that the free functions share;
 * whichever of them runs first creates that service, and with it the first id.
 */
#include "net/transport/MyClientID.h"

#include "net/transport/ClientGUID.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

constexpr const char* kClientIdNonce = "blah";

MyClientIDState& State() { return Engine::Runtime::Get().Service<MyClientIDState>(); }

}  // namespace

MyClientIDState::MyClientIDState(Engine::Runtime&) : current(ClientGUID::MakeNew(kClientIdNonce)) {}

ClientGUID* MyClientID() { return State().current; }

ClientGUID* PreviousClientID() { return State().previous; }

void NewMyClientID() {
    MyClientIDState& state = State();
    state.previous = state.current;
    state.current = ClientGUID::MakeNew(kClientIdNonce);
}

}  // namespace Zorvik
