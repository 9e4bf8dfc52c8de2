/*
 * Registers five data-only components, tying each stored field name to the member that holds its
 * value.
 */
#include "experiences/lighting/LightingDataComponents.h"

#include "platform/engine/ComponentRegistry.h"

using namespace Zorvik;

// Holds the same kind of settings as CopyLightAndMultiplyIntensity but has no Start or LateUpdate,
// so by itself it neither disables the source nor drives a light.
ZORVIK_REGISTER_COMPONENT(CopyLightAndMultiplyIntensityForMR, "Zorvik.CopyLightAndMultiplyIntensityForMR",
                          Engine::Field("sourceLight", &CopyLightAndMultiplyIntensityForMR::sourceLight),
                          Engine::Field("sourceMultiplierForMR", &CopyLightAndMultiplyIntensityForMR::sourceMultiplierForMR));
ZORVIK_REGISTER_COMPONENT(LightControlBehaviour, "Zorvik.LightControlBehaviour",
                          Engine::Field("color", &LightControlBehaviour::color),
                          Engine::Field("intensity", &LightControlBehaviour::intensity),
                          Engine::Field("bounceIntensity", &LightControlBehaviour::bounceIntensity),
                          Engine::Field("range", &LightControlBehaviour::range));
// The probes stay as raw JSON, so this class puts no check on their layout; code reading them has
// to do that itself.
ZORVIK_REGISTER_COMPONENT(LightProbeParentScene, "Zorvik.LightProbeParentScene",
                          Engine::Field("m_probes", &LightProbeParentScene::m_probes));
// The class has no fields, so it is registered by name alone and only its presence on an object
// carries information.
ZORVIK_REGISTER_COMPONENT(LightProbeChildScene, "Zorvik.LightProbeChildScene");
// The two skybox textures are held through shared pointers and so kept alive by this component,
// while the camera and root objects are held as engine references.
ZORVIK_REGISTER_COMPONENT(BakeToSkybox, "Zorvik.BakeToSkybox", Engine::Field("m_leftEyeSkybox", &BakeToSkybox::m_leftEyeSkybox),
                          Engine::Field("m_rightEyeSkybox", &BakeToSkybox::m_rightEyeSkybox),
                          Engine::Field("m_bakeCamera", &BakeToSkybox::m_bakeCamera),
                          Engine::Field("m_bakeRootObjects", &BakeToSkybox::m_bakeRootObjects),
                          Engine::Field("m_eyeForwardDist", &BakeToSkybox::m_eyeForwardDist),
                          Engine::Field("m_eyeRightDist", &BakeToSkybox::m_eyeRightDist),
                          Engine::Field("nonstereoscopic", &BakeToSkybox::nonstereoscopic));
