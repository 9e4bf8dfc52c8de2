#pragma once
// Identifier of a session: MD5 of the device id and the local time in ticks.
// The all-zero id is the null session id.

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/GUID.h"

namespace Zorvik {

class SessionGUID : public GUID {
public:
    // A new, empty identifier (entered into the set of all identifiers by its
    // constructor). Only GUID::NewGUID calls it.
    static std::unique_ptr<SessionGUID> FactoryNew();

    // A fresh session id.
    static SessionGUID* MakeNew();
    // The id in the first 16 bytes (std::out_of_range when fewer).
    static SessionGUID* FromBytes(std::span<const std::uint8_t> bytes);
};

}  // namespace Zorvik
