#pragma once
// The codes of UIMessage: what an element or a UI tells its creator.

#include <cstdint>

namespace Zorvik {

enum class Messages : std::int32_t {
    GainFocus = 0,
    LoseFocus = 1,
    Closed = 2,  // never raised; part of the code set
    BecameInactive = 3,
    BecameActive = 4,
    Select = 512,
    RaySelect = 512,
    SpeechSelect = 513,
    ButtonSelect = 514,
    TimeSelect = 515,
};

}  // namespace Zorvik
