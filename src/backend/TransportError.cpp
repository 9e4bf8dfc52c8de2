/*
 * Maps the kind of a transport error to a fixed exception name.
 */
#include "backend/TransportError.h"

namespace Zorvik {

const char* TransportError::KindName() const noexcept {
    switch (m_kind) {
        case Kind::IO: return "IOException";
        case Kind::Socket: return "SocketException";
        case Kind::Timeout: return "TimeoutException";
        case Kind::Other: return "Exception";
    }
    // Reached only by a value outside the enumeration.
    return "Exception";
}

}  // namespace Zorvik
