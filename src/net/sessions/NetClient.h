#pragma once
// This app as a network client: its client id, which names it on every relay
// stream, and (with the presence and control channel) its presence record.
// All state is class-wide, one per runtime. Main thread only.

#include "net/transport/ClientGUID.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/StreamGUID.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetClient {
public:
    using LiveClientUpdateV2 = Wire::NetClient::LiveClientUpdateV2;
    using InviteMsg = Wire::NetClient::InviteMsg;
    using CancelInviteMsg = Wire::NetClient::CancelInviteMsg;
    using BlockingQueryMsg = Wire::NetClient::BlockingQueryMsg;
    using MessageMsg = Wire::NetClient::MessageMsg;
    using KeyShareMsg = Wire::NetClient::KeyShareMsg;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool m_started = false;
        ClientGUID* m_myClientID = nullptr;
        ClientGUID* m_previousClientID = nullptr;
        // The presence stream of the current id, computed at its first publish.
        StreamGUID* clientAccounceStream = nullptr;
    };

    // This client's id, made on first use; never null.
    static ClientGUID* MyClientID();
    // The id before the last change, or null while it has never changed.
    static ClientGUID* PreviousClientID();
    // Gives this client a new id. Streams derived from the old id keep their
    // values; whoever needs one of the new id derives it again.
    static void ChangeClientGUID();

    static ClassState& Class();

private:
    static constexpr const char* kClientIdNonce = "blah";
};

}  // namespace Zorvik
