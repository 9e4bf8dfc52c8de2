/*
 * Makes client ids by turning a text into id values, or reads them from bytes; both ways obtain
 * the object through GUIDS<ClientGUID>.
 */
#include "net/transport/ClientGUID.h"

#include <string>

#include "foundation/GUIDS.h"
#include "foundation/DateTime.h"
#include "platform/engine/Runtime.h"
#include "foundation/DetectedDevice.h"

namespace Zorvik {

std::unique_ptr<ClientGUID> ClientGUID::FactoryNew() { return std::make_unique<ClientGUID>(); }

ClientGUID::ClassState& ClientGUID::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

ClientGUID* ClientGUID::MakeNew(std::string_view nonce) {
    ClassState& state = Class();
    std::string text = DetectedDevice::uid();
    text += std::to_string(state.rollingValue);
    // The dot keeps counter and ticks apart: 1 with 23 gives "1.23", 12 with 3 gives "12.3". The
    // counter separates ids made within the same tick.
    text += '.';
    text += std::to_string(DateTime::Now().Ticks());
    text.append(nonce);
    ClientGUID* id = GUIDS<ClientGUID>::Get(GUID::StringToVals(text));
    // Wraps like the signed counter it is, without overflow.
    state.rollingValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.rollingValue) + 1u);
    return id;
}

ClientGUID* ClientGUID::FromBytes(std::span<const std::uint8_t> bytes) { return GUIDS<ClientGUID>::ReadFrom(bytes, 0); }

}  // namespace Zorvik
