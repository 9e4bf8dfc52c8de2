#pragma once
// Identifier of a network client: MD5 of the device id, a per-runtime rolling
// counter, the local time in ticks and a nonce, so two ids made in the same
// tick still differ.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "foundation/GUID.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ClientGUID : public GUID {
public:
    // Class-wide state, one per runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::int32_t rollingValue = 0;
    };

    // A new, empty identifier (entered into the set of all identifiers by its
    // constructor). Only GUID::NewGUID calls it.
    static std::unique_ptr<ClientGUID> FactoryNew();

    // A fresh client id.
    static ClientGUID* MakeNew(std::string_view nonce);
    // The id in the first 16 bytes (std::out_of_range when fewer).
    static ClientGUID* FromBytes(std::span<const std::uint8_t> bytes);

    static ClassState& Class();
};

}  // namespace Zorvik
