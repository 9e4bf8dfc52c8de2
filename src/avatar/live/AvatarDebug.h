#pragma once
// Debug drawing of the avatar code. Headless builds draw nothing; the calls
// stay so that the look handling reads as it would with lines on screen.

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class AvatarDebug {
public:
    static void DrawLine(const Engine::Vector3& start, const Engine::Vector3& end, const Engine::Color& colour,
                         float duration_s, bool depthTest) {
        (void)start, (void)end, (void)colour, (void)duration_s, (void)depthTest;
    }
    static void DrawRay(const Engine::Vector3& position, const Engine::Vector3& direction, const Engine::Color& colour,
                        float duration_s, bool depthTest) {
        (void)position, (void)direction, (void)colour, (void)duration_s, (void)depthTest;
    }
};

}  // namespace Zorvik
