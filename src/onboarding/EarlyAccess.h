#pragma once
// The early-access step of onboarding, as others see it: whether it has
// completed. The voice transmitter sends nothing before. A run in which the
// step never begins has nothing to wait for, so the flag starts set; the
// step clears it when it begins and sets it when it completes.

namespace Zorvik {

class EarlyAccess {
public:
    static bool isComplete();
    // The step has begun: isComplete is false until Complete.
    static void Begin();
    static void Complete();
};

}  // namespace Zorvik
