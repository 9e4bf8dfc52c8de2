#pragma once
// The parameters of one screen fade.

namespace Zorvik {

struct FadeParams {
    // Duration in seconds.
    float time = 1.8f;
    float audioFade0 = 0;
    float audioFade1 = 1;
    float visualFade0 = 0;
    float visualFade1 = 1;
    float targetAlpha = 0;
    // Scaled game time when true, real time otherwise.
    bool usesTimeScale = false;
};

}  // namespace Zorvik
