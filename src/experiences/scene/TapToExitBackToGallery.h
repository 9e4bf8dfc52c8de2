#pragma once
// The host's swipe back: the horizontal and vertical axes (or, when both are
// 0, the pointer's movement) are read at the press of "Tap" or "Fire1" and
// again at the release; when the horizontal value fell by more than 0.1 and
// this client hosts, the session goes to the experience BackToHere.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class TapToExitBackToGallery : public BaseComponent {
public:
    std::string BackToHere = "Gallery";
    float ox = 0, oy = 0, nx = 0, ny = 0;

    void Update() override;

private:
    static void Read(float& x, float& y);
};

}  // namespace Zorvik
