#include "net/transport/SessionGUID.h"

#include <string>

#include "foundation/GUIDS.h"
#include "foundation/DateTime.h"
#include "platform/engine/Runtime.h"
#include "foundation/DetectedDevice.h"

namespace Zorvik {

std::unique_ptr<SessionGUID> SessionGUID::FactoryNew() { return std::make_unique<SessionGUID>(); }

namespace {

// The clock tick of the last id made and how many were made in it: ids made
// within one tick (a simulated clock, a fast caller) must still differ.
struct SessionIdTicks {
    std::int64_t ticks = 0;
    std::uint32_t sameTick = 0;
};

}  // namespace

SessionGUID* SessionGUID::MakeNew() {
    const std::int64_t ticks = DateTime::Now().Ticks();
    std::string text = DetectedDevice::uid() + std::to_string(ticks);
    auto& last = Engine::Runtime::Get().Service<SessionIdTicks>();
    if (last.ticks == ticks && last.sameTick != 0) text += "." + std::to_string(last.sameTick);
    last.sameTick = last.ticks == ticks ? last.sameTick + 1 : 1;
    last.ticks = ticks;
    return GUIDS<SessionGUID>::Get(GUID::StringToVals(text));
}

SessionGUID* SessionGUID::FromBytes(std::span<const std::uint8_t> bytes) {
    return GUIDS<SessionGUID>::ReadFrom(bytes, 0);
}

}  // namespace Zorvik
