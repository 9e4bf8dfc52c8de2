#pragma once
// The light estimator of the AR platform adapter. Each frame while the
// session tracks and estimation is on, the image's pixel intensity becomes
// the estimate: with x = intensity / 0.18, 0.8 x below x = 1, else
// 1.6 (1 - 1 / (x + 1)), so 0.18 gives 0.8 and bright images approach 1.6
// from below. The global shader value "_GlobalLightEstimation" then gets
// AR support's mapped estimate (the raw one without AR support). Turning
// estimation off makes the estimate neutral (1) and refreshes the value.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class GoogleARAmbientEstimate : public BaseComponent {
public:
    // Pixel intensity of a neutral image.
    static constexpr float kNeutralIntensity = 0.18f;

    float AmbientEstimate() const { return m_ambient_estimate; }
    bool ambientEstimationEnabled() const { return m_ambient_enabled; }
    void setAmbientEstimationEnabled(bool enabled);
    // The estimate for a pixel intensity.
    static float EstimateFor(float pixelIntensity);
    void updateShaderFloats();

    void Update() override;

private:
    float m_ambient_estimate = 0;
    bool m_ambient_enabled = true;
};

}  // namespace Zorvik
