#pragma once
// The interface sounds of the menus and notifications, and the sets of them
// that are picked from.

#include <array>

namespace Zorvik {

enum class UISFX { waiting, success, failure, recordStart, recordCountdownPings, notify1, notify2, notify3 };

struct UISFXSet {
    // The notification pings; a notification without its own sound plays one at random.
    static constexpr std::array<UISFX, 3> notify = {UISFX::notify1, UISFX::notify2, UISFX::notify3};
};

}  // namespace Zorvik
