#pragma once
// The kinds of microphone the app tells apart, and the rule that turns an
// Android audio device type into one.

#include <cstdint>

namespace Zorvik {

enum class StandardisedMicrophoneType : std::int32_t {
    Unknown = 0,
    BuiltIn = 1,
    WiredHeadset = 2,
    USBHeadset = 3,
    BluetoothHeadset = 4,
};

// 15 built-in, 22 USB headset, 3 wired headset, 7 and 8 Bluetooth (SCO and
// A2DP); any other type is Unknown.
constexpr StandardisedMicrophoneType StandardisedMicrophoneTypeOf(std::int32_t androidDeviceType) noexcept {
    switch (androidDeviceType) {
        case 15: return StandardisedMicrophoneType::BuiltIn;
        case 22: return StandardisedMicrophoneType::USBHeadset;
        case 3: return StandardisedMicrophoneType::WiredHeadset;
        case 7:
        case 8: return StandardisedMicrophoneType::BluetoothHeadset;
        default: return StandardisedMicrophoneType::Unknown;
    }
}

}  // namespace Zorvik
