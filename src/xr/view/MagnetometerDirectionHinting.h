#pragma once
// On the local avatar: the real-world heading of the user's seat, in degrees
// (0 when unknown), sent to a host with a join request as a seating hint.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MagnetometerDirectionHinting : public BaseComponent {
public:
    float m_realWorldSeatHeading = 0;
};

}  // namespace Zorvik
