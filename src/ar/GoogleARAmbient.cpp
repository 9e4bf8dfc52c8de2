/*
 * Keeps a scene light in step with the estimator. Awake makes sure an estimator exists and
 * subscribes to the experience-load event, Update copies the value on, and the event handler only
 * changes which light the following updates write to. The m_listening flag pairs the subscription
 * with its removal.
 */
#include "ar/GoogleARAmbient.h"

#include "ar/AREnvironment.h"
#include "ar/ARSupport.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARAmbient, "Zorvik.GoogleARAmbient",
                          Engine::Field("m_light", &Zorvik::GoogleARAmbient::m_light),
                          Engine::Field("m_light_estimator", &Zorvik::GoogleARAmbient::m_light_estimator));

namespace Zorvik {

void GoogleARAmbient::Awake() {
    if (!m_light_estimator)
        m_light_estimator = Engine::Ref<GoogleARAmbientEstimate>(gameObject()->AddComponent<GoogleARAmbientEstimate>());
    if (!m_listening) {
        m_listening = true;
        EventHandlers::Add(MakeHandler(this, &GoogleARAmbient::OnPostLoadExperience));
    }
}

void GoogleARAmbient::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    // The handler is built again from the same object and method as in Awake, which is how the
    // removal names the subscription to end.
    EventHandlers::Remove(MakeHandler(this, &GoogleARAmbient::OnPostLoadExperience));
}

void GoogleARAmbient::Update() {
    _m_last_frame_estimate = m_light_estimator ? m_light_estimator->AmbientEstimate() : 1.0f;
    if (m_light) m_light->intensity = _m_last_frame_estimate;
}

void GoogleARAmbient::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    if (!ZorvikDynamicReality::isAR() || !ARSupport::exists()) return;
    ARSceneController* scene = ARSupport::instance()->SceneController();
    AREnvironment* environment = scene ? scene->CurrentAREnvironment.get() : nullptr;
    // Without an environment the previous light is kept and Update goes on driving it.
    if (environment) m_light = environment->m_ambient_estimate;
}

}  // namespace Zorvik
