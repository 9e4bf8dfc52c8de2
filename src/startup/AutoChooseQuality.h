#pragma once
// Applies the stored graphics quality at start. On a device profile that may
// choose its quality, asks the backend once per installation which level
// suits the device's graphics processor, memory and processor, and stores it.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "foundation/DetectedDevice.h"

namespace Zorvik {

class AutoChooseQuality : public BaseComponent {
public:
    static constexpr const char* PREF_KEY = "AutoChooseQuality";
    static constexpr const char* PATH = "/status/quality";

    // From the device profile; false in this edition.
    bool canChooseQuality = DetectedDevice::canChooseQuality;

    void Start() override;

private:
    Engine::Coroutine Choose();
};

}  // namespace Zorvik
