#pragma once
// On the hub: whether tracked hands drive the local avatar. The tracking
// support refreshes it every frame a local avatar exists; the menus offer
// the gesture wheel only while it is false.

#include "foundation/WrappedBool.h"

namespace Zorvik {

struct HandsTracked : WrappedBool {
    explicit HandsTracked(bool tracked) : WrappedBool(tracked) {}
};

}  // namespace Zorvik
