#pragma once
// The adapter's light estimate: a copy of the estimator's value each frame
// (1 until it first runs, and 1 without an estimator), which the adapter
// serves as the platform's estimate and which drives the intensity of its
// light. After each experience load in AR the light becomes the current AR
// environment's; outside AR the light stays as it was. Adds an estimator to
// its own object when none is configured.

#include "ar/GoogleARAmbientEstimate.h"
#include "foundation/BaseComponent.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"
#include "platform/render/Light.h"

namespace Zorvik {

class GoogleARAmbient : public BaseComponent {
public:
    // --- Scene data (the estimator is added when it wakes without one) ---
    Engine::Ref<Engine::Light> m_light;
    Engine::Ref<GoogleARAmbientEstimate> m_light_estimator;

    float AmbientEstimate() const { return _m_last_frame_estimate; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);

    float _m_last_frame_estimate = 1;
    bool m_listening = false;
};

}  // namespace Zorvik
