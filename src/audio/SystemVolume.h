#pragma once
// The device's media volume: a phone left at zero would play nothing of the
// app, so it can be raised to half.

namespace Zorvik {

class SystemVolume {
public:
    // At media volume 0 raises it to half its maximum (rounded down), without
    // the platform's volume panel. Failures are logged and change nothing.
    static void SetSensibleVolume();
};

}  // namespace Zorvik
