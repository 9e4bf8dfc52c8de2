#include "net/transport/TransportComponents.h"

#include "filecache/FileComponents.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_TRANSPORT_COMPONENTS(X) \
    X(Zorvik::KeyExchange)             \
    X(Zorvik::NetReliableUpdater)      \
    X(Zorvik::RelayNode)

ZORVIK_TRANSPORT_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterTransportComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterFileComponents();
        ZORVIK_TRANSPORT_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
