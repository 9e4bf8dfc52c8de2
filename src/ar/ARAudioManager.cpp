/*
 * Turns the distance between two transforms into one blend value and uses it to interpolate both
 * mixer multipliers between their near and far settings. The tuning is a runtime service shared by
 * all managers, so a change to it is picked up at the next update that sees a new distance.
 */
#include "ar/ARAudioManager.h"

#include "ar/AREnvironment.h"
#include "ar/ARSupport.h"
#include "audio/ZorvikMixer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Mathf.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARAudioManager, "Zorvik.ARAudioManager");

namespace Zorvik {

ARAudioManager::Tuning& ARAudioManager::tuning() { return Engine::Runtime::Get().Service<Tuning>(); }

float ARAudioManager::BlendAt(float d) {
    const Tuning& k = tuning();
    // Equal ends would divide by zero below.
    if (k.minDistance == k.maxDistance) return d <= k.minDistance ? 0.0f : 1.0f;
    // With the default ends, d = 19 gives (19 - 8) / 22 = 0.5, which Update turns into SFX 0.6 and
    // voice 0.8.
    return Engine::Mathf::Clamp01((d - k.minDistance) / (k.maxDistance - k.minDistance));
}

void ARAudioManager::Update() {
    if (!m_camera_rig) {
        if (Head::exists() && Head::instance()->CameraRig)
            m_camera_rig = Engine::Ref<Engine::Transform>(Head::instance()->CameraRig->transform());
        return;
    }
    if (!m_ar_scene) {
        if (ARSupport::exists())
            if (ARSceneController* scene = ARSupport::instance()->SceneController())
                if (AREnvironment* environment = scene->CurrentAREnvironment.get())
                    m_ar_scene = Engine::Ref<Engine::Transform>(environment->transform());
        return;
    }
    const float d = Engine::Vector3::Distance(m_ar_scene->position(), m_camera_rig->position());
    distance = d;
    // Distances are never negative, so the starting value of -5 lets the first measurement
    // through.
    if (d == previousDistance) return;
    tValue = BlendAt(d);
    if (ZorvikMixer::exists()) {
        ZorvikMixer* mixer = ZorvikMixer::instance();
        const Tuning& k = tuning();
        mixer->SetArSFXVolumeMultiplier(k.minDistanceSFXVolume +
                                        (k.maxDistanceSFXVolume - k.minDistanceSFXVolume) * tValue);
        mixer->SetArVOIPVolumeMultiplier(k.minDistanceVOIPVolume +
                                         (k.maxDistanceVOIPVolume - k.minDistanceVOIPVolume) * tValue);
    }
    previousDistance = d;
}

// The multipliers are held by the mixer, not here, so without this reset the last lowered values
// would stay in force.
void ARAudioManager::OnDestroy() {
    if (!ZorvikMixer::exists()) return;
    ZorvikMixer* mixer = ZorvikMixer::instance();
    mixer->SetArSFXVolumeMultiplier(1);
    mixer->SetArVOIPVolumeMultiplier(1);
}

}  // namespace Zorvik
