#include "ar/GoogleARAmbient.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARAmbient, "Zorvik.GoogleARAmbient",
                          Engine::Field("m_light_estimator", &Zorvik::GoogleARAmbient::m_light_estimator));

namespace Zorvik {

void GoogleARAmbient::Awake() {
    if (!m_light_estimator)
        m_light_estimator = Engine::Ref<GoogleARAmbientEstimate>(gameObject()->AddComponent<GoogleARAmbientEstimate>());
}

void GoogleARAmbient::Update() {
    _m_last_frame_estimate = m_light_estimator ? m_light_estimator->AmbientEstimate() : 1.0f;
}

}  // namespace Zorvik
