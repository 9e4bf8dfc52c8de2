/*
 * Takes the scene root of an experience from wake to registration. Awake picks up a camera and the
 * scene definition from the children and routes the audio output; Start launches a coroutine that
 * waits for the sub-scenes to load. That coroutine then lets a scene camera template replace the
 * first camera, sets the LOD bias from the camera finally chosen, settles the HD and AR flags and
 * registers with the library last, when these values are in place.
 */
#include "experiences/Experience.h"

#include <typeindex>
#include <typeinfo>

#include "audio/AudioSystem.h"
#include "backend/Analytics.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/HDEnvironment.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneCameraTemplate.h"
#include "experiences/SceneDefinition.h"
#include "foundation/DelayStartExt.h"
#include "foundation/Handler.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/QualitySettings.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(
    Zorvik::Experience, "Zorvik.Experience", Engine::Field("experienceID", &Zorvik::Experience::experienceID),
    Engine::Field("menuVerticalOffset", &Zorvik::Experience::menuVerticalOffset),
    Engine::Field("menuForwardOffset", &Zorvik::Experience::menuForwardOffset),
    Engine::Field("menuBallVerticalOffset", &Zorvik::Experience::menuBallVerticalOffset),
    Engine::Field("menuBallVerticalOffsetSpectate", &Zorvik::Experience::menuBallVerticalOffsetSpectate),
    Engine::Field("videoControlsVerticalOffset", &Zorvik::Experience::videoControlsVerticalOffset),
    Engine::Field("videoControlsForwardOffset", &Zorvik::Experience::videoControlsForwardOffset),
    Engine::Field("MenuBallForwardOffset", &Zorvik::Experience::MenuBallForwardOffset),
    Engine::Field("visualFade0", &Zorvik::Experience::visualFade0),
    Engine::Field("visualFade1", &Zorvik::Experience::visualFade1),
    Engine::Field("audioFade0", &Zorvik::Experience::audioFade0),
    Engine::Field("audioFade1", &Zorvik::Experience::audioFade1),
    Engine::Field("fadeTime", &Zorvik::Experience::fadeTime),
    Engine::Field("IsHDEnvironment", &Zorvik::Experience::IsHDEnvironment),
    Engine::Field("IsAREnvironment", &Zorvik::Experience::IsAREnvironment),
    Engine::Field("floatingFeet", &Zorvik::Experience::floatingFeet),
    Engine::Field("BreathingEffects", &Zorvik::Experience::BreathingEffects),
    Engine::Field("spectatePoint", &Zorvik::Experience::spectatePoint),
    Engine::Field("spectatePoint2", &Zorvik::Experience::spectatePoint2),
    Engine::Field("spectatePoint3", &Zorvik::Experience::spectatePoint3),
    Engine::Field("spectatePoint4", &Zorvik::Experience::spectatePoint4),
    Engine::Field("SelfieFOV_Hack", &Zorvik::Experience::SelfieFOV_Hack),
    Engine::Field("mainAudioMixerCopy", &Zorvik::Experience::mainAudioMixerCopy),
    Engine::Field("sceneSpecificAudioMixer", &Zorvik::Experience::sceneSpecificAudioMixer),
    Engine::Field("unifiedSpatialAudioMixerGroup", &Zorvik::Experience::unifiedSpatialAudioMixerGroup),
    Engine::Field("MovieTheatreName", &Zorvik::Experience::MovieTheatreName));

namespace Zorvik {

namespace {

// An active marker of that type in the loaded scenes.
template <class Marker>
bool ActiveMarkerExists() {
    // A marker that is itself switched on but sits under an inactive parent does not count.
    for (Marker* m : Engine::Object::FindObjectsOfType<Marker>())
        if (m->gameObject()->activeInHierarchy()) return true;
    return false;
}

bool AREnvironmentExists() {
    // The AR marker belongs to the AR mode; it is found by its registered name.
    const auto* type = Engine::ComponentRegistry::Find("Zorvik.AREnvironment");
    if (!type) return false;
    // The exact run-time type is compared, so a class derived from the registered one does not
    // match. Since it goes through the components one by one, this belongs in load steps and not
    // in per-frame code.
    for (Engine::Component* c : Engine::Object::FindObjectsOfType<Engine::Component>())
        if (std::type_index(typeid(*c)) == type->type && c->gameObject()->activeInHierarchy()) return true;
    return false;
}

}  // namespace

Experience* Experience::Current() {
    // Null both without a library and while the library has no current experience, so callers must
    // check.
    return ExperienceLibrary::exists() ? ExperienceLibrary::instance()->currentExperience.get() : nullptr;
}

void Experience::Awake() {
    // The search includes inactive objects, so a camera that was saved switched off is found as
    // well.
    Engine::Camera* camera = gameObject()->GetComponentInChildren<Engine::Camera>(true);
    if (camera) {
        // Switching off a camera on the root would switch off the whole experience with it.
        // Wake-up therefore ends here, with the scene definition and the mixer group not yet set.
        if (camera->gameObject() == gameObject()) {
            Engine::Debug::LogError("The camera should be in a child");
            return;
        }
        modelCamera = camera;
        camera->gameObject()->SetActive(false);
    } else {
        Engine::Debug::Log("No model camera found for " + experienceID);
    }
    sceneDefinition = gameObject()->GetComponentInChildren<SceneDefinition>(true);
    if (Head::exists() && AudioSystem::exists())
        AudioSystem::instance()->SetOutputMixerGroup(unifiedSpatialAudioMixerGroup);
    m_woken = true;
}

void Experience::Start() {
    Analytics::LogScreen(experienceID);
    StartCoroutine(RegisterWhenLoadComplete());
}

void Experience::OnDestroy() {
    // Needed when the object is destroyed while the coroutine still waits, because the removal at
    // the end of that wait is then not reached.
    DelayStartExt::RemoveOnSubsceneLoadCompleted(MakeHandler(this, &Experience::DelayStartExt_OnSubsceneLoadCompleted));
    sceneSpecificAudioMixer.reset();
}

void Experience::OnApplicationQuit() { StopAllCoroutines(); }

Engine::Coroutine Experience::RegisterWhenLoadComplete() {
    // Without a loader there are no sub-scenes to wait for, and the coroutine goes straight on to
    // registration.
    if (MultiSceneLite* loader = MultiSceneLite::instance()) {
        DelayStartExt::AddOnSubsceneLoadCompleted(MakeHandler(this, &Experience::DelayStartExt_OnSubsceneLoadCompleted));
        // A wait that begins at 100 s gives up at 120 s; the experience is registered all the
        // same.
        const double until = Engine::Time::realtimeSinceStartup() + REGISTER_TIMEOUT_S;
        // The loader may be destroyed during the wait, so it is held by a reference that is tested
        // before each use. Its loss ends the wait and counts as not finished.
        Engine::Ref<MultiSceneLite> watched(loader);
        auto finished = Engine::WaitUntil([watched, until] {
            return !watched || watched->LoadHasFinished || Engine::Time::realtimeSinceStartup() >= until;
        });
        co_await finished;
        const bool done = watched && watched->LoadHasFinished;
        Engine::Debug::Log(std::string("Experience.RegisterWhenLoadComplete - LoadHasFinished:") +
                           (done ? "True" : "False"));
        DelayStartExt::RemoveOnSubsceneLoadCompleted(
            MakeHandler(this, &Experience::DelayStartExt_OnSubsceneLoadCompleted));
    }
    // The camera comes first because the LOD bias is read from an object that this call may
    // replace.
    FindModelCamera();
    SetPerExperienceLodBias();
    // A flag that is already true stays true here, even without a marker; a marker can only raise
    // it.
    IsHDEnvironment = IsHDEnvironment || ActiveMarkerExists<HDEnvironment>();
    IsAREnvironment = IsAREnvironment || AREnvironmentExists();
    if (ExperienceLibrary::exists()) ExperienceLibrary::instance()->RegisterLoadedExperience(this);
}

// Runs when the loader reports completed sub-scenes during the wait. It assigns the flags outright
// instead of combining them, so the markers present at that moment replace the values from the
// scene data.
void Experience::DelayStartExt_OnSubsceneLoadCompleted() {
    IsHDEnvironment = ActiveMarkerExists<HDEnvironment>();
    IsAREnvironment = AREnvironmentExists();
}

void Experience::FindModelCamera() {
    SceneCameraTemplate* found = SceneCameraTemplate::FindAndActivate();
    if (found) {
        if (modelCamera)
            Engine::Debug::LogError("Old-style camera (" + QualifiedName(Engine::Ref<Engine::GameObject>(modelCamera->gameObject())) +
                                    ") under scene root is being overridden by new-style SceneCameraTemplate");
        // The template's camera wins over the one Awake found among the children.
        modelCamera = found->gameObject()->GetComponent<Engine::Camera>();
        // The object is switched off again, as Awake does with a child camera, so in both cases
        // modelCamera points into an inactive object.
        found->gameObject()->SetActive(false);
    } else {
        Engine::Debug::Log("No tagged camera found for " + experienceID);
    }
}

void Experience::SetPerExperienceLodBias() {
    Engine::Camera* camera = modelCamera.get();
    // Without a camera the global bias keeps its present value. With a camera but no control
    // component it is set to 1, so that the bias of the previous experience does not carry over.
    if (!camera) return;
    const auto* control = camera->gameObject()->GetComponent<PerExperienceLodBiasControl>();
    Engine::QualitySettings::SetLodBias(control ? control->lodBias : 1.0f);
    Engine::Debug::Log("Experience setting lodBias to " + std::to_string(Engine::QualitySettings::lodBias()));
}

}  // namespace Zorvik
