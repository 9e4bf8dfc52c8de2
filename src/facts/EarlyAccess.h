#pragma once
// The early-access gate that the menu ball, the reality switch button, the
// tracking focus handling and the voice transmitter read. Early access is
// over in this product: the flag is set for good, so those conditions come
// down to their other terms.

namespace Zorvik {

class EarlyAccess {
public:
    static bool isComplete() { return true; }
};

}  // namespace Zorvik
