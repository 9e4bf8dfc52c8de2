#pragma once
// The parameters of one screen fade; a fresh record holds the defaults.

namespace Zorvik {

struct FadeParams {
    static constexpr float DEFAULT_DURATION = 1.8f;  // seconds

    // Duration of the tween in seconds.
    float time = DEFAULT_DURATION;
    // The part of the tween over which the audio alpha goes from 0 to 1.
    float audioFade0 = 0;
    float audioFade1 = 1;
    // The part of the tween over which the visual alpha goes from 0 to 1.
    float visualFade0 = 0;
    float visualFade1 = 1;
    // Where the tween ends; FadeOut sets 1, FadeIn 0.
    float targetAlpha = 0;
    // Step with the scaled frame time instead of the unscaled one.
    bool usesTimeScale = false;
};

}  // namespace Zorvik
