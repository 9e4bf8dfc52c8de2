#include "net/transport/SessionGUID.h"

#include <string>

#include "foundation/GUIDS.h"
#include "net/transport/DateTime.h"
#include "startup/DetectedDevice.h"

namespace Zorvik {

std::unique_ptr<SessionGUID> SessionGUID::FactoryNew() { return std::make_unique<SessionGUID>(); }

SessionGUID* SessionGUID::MakeNew() {
    const std::string text = DetectedDevice::uid() + std::to_string(DateTime::Now().Ticks());
    return GUIDS<SessionGUID>::Get(GUID::StringToVals(text));
}

SessionGUID* SessionGUID::FromBytes(std::span<const std::uint8_t> bytes) {
    return GUIDS<SessionGUID>::ReadFrom(bytes, 0);
}

}  // namespace Zorvik
