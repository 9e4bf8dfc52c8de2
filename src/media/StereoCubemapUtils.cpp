/*
 * Estimates the skybox pixel error caused by turning the head one pixel step, by chaining step to
 * angle, angle to sideways eye offset, and offset to pixels at the object's distance.
 */
#include "media/StereoCubemapUtils.h"

#include <cmath>
#include <numbers>

namespace Zorvik {

double StereoCubemapUtils::HeadRotAngleFromSkyboxPixelStep(double pixelStep) {
    return 2 * std::numbers::pi * pixelStep / skyboxPixelsPerCircle;
}

double StereoCubemapUtils::LateralEyeOffsetFromHeadRotAngle(double angle) {
    const double half = interOccularDistance * 0.5;
    // Both forms give 0 at angle 0; at a quarter turn this one gives half + eyeForwardDistance,
    // the other just half.
    if (useCorrectEyeOffset) return half - (half * std::cos(angle) - eyeForwardDistance * std::sin(angle));
    return half - half * std::cos(angle);
}

double StereoCubemapUtils::SkyboxPixelErrorForLateralEyeOffset(double offset, double objectDistance) {
    return std::atan(offset / objectDistance) * skyboxPixelsPerCircle / (2 * std::numbers::pi);
}

double StereoCubemapUtils::PixelErrorForPixelStep(double pixelStep, double objectDistance) {
    return SkyboxPixelErrorForLateralEyeOffset(
        LateralEyeOffsetFromHeadRotAngle(HeadRotAngleFromSkyboxPixelStep(pixelStep)), objectDistance);
}

}  // namespace Zorvik
