#include "ar/GoogleARAmbientEstimate.h"

#include "ar/ARSupport.h"
#include "platform/ar/ARFrame.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Shader.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARAmbientEstimate, "Zorvik.GoogleARAmbientEstimate");

namespace Zorvik {

void GoogleARAmbientEstimate::setAmbientEstimationEnabled(bool enabled) {
    m_ambient_enabled = enabled;
    if (enabled) return;
    m_ambient_estimate = 1;
    updateShaderFloats();
}

float GoogleARAmbientEstimate::EstimateFor(float pixelIntensity) {
    const float x = pixelIntensity / kNeutralIntensity;
    return x < 1 ? 0.8f * x : 1.6f * (1 - 1 / (x + 1));
}

void GoogleARAmbientEstimate::updateShaderFloats() {
    // AR support's mapping of the platform's estimate, which is this
    // estimate copied once a frame: mapped here from the estimate itself, so
    // that turning estimation off shows 1 at once rather than a frame's old copy.
    const float e = m_ambient_estimate;
    const float value = ARSupport::exists() && e < 1 ? 0.5f + e / 2 : e;
    Engine::Shader::SetGlobalFloat(ARSupport::c_ambient_light_property_name, value);
}

void GoogleARAmbientEstimate::Update() {
    if (!m_ambient_enabled || Engine::ARSession::Status() != Engine::SessionStatus::Tracking) return;
    m_ambient_estimate = EstimateFor(Engine::ARFrame::LightEstimate::PixelIntensity());
    updateShaderFloats();
}

}  // namespace Zorvik
