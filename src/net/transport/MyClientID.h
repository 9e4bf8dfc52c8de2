#pragma once
// This client's id on the wire: it names the client on every relay stream,
// in relay tails and in the client information sent to relays. Made on first
// use, one per runtime. Main thread only.

#include "net/transport/ClientGUID.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

// This client's id; never null.
ClientGUID* MyClientID();
// The id before the last change, or null while it has never changed.
ClientGUID* PreviousClientID();
// Gives this client a fresh id. Streams derived from the old id keep their
// values; what runs on the id is restarted by its owner (NetClient).
void NewMyClientID();

// The runtime's ids, a service of their own: the id tables they live in are
// made while it is made, so they outlast it.
class MyClientIDState {
public:
    explicit MyClientIDState(Engine::Runtime&);
    ClientGUID* current = nullptr;
    ClientGUID* previous = nullptr;
};

}  // namespace Zorvik
