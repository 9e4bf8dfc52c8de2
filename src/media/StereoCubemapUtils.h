#pragma once
// Tuning maths for stereo cube-map skies: how far a head turn of some sky
// pixels moves the eyes sideways, and how many sky pixels of error that gives
// for an object at some distance. Angles in radians, distances in metres.

namespace Zorvik {

struct StereoCubemapUtils {
    static constexpr int skyboxFaceSize = 1536;
    // Four faces around the horizon.
    static constexpr int skyboxPixelsPerCircle = 6144;
    static constexpr double interOccularDistance = 0.07;
    static constexpr double eyeForwardDistance = 0.15;
    static constexpr double closestObjectDistance = 0.8;
    // Nothing sets it.
    static inline bool useCorrectEyeOffset = false;

    static double HeadRotAngleFromSkyboxPixelStep(double pixelStep);
    static double LateralEyeOffsetFromHeadRotAngle(double angle);
    static double SkyboxPixelErrorForLateralEyeOffset(double offset, double objectDistance);
    static double PixelErrorForPixelStep(double pixelStep, double objectDistance);
};

}  // namespace Zorvik
