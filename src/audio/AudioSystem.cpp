#include "audio/AudioSystem.h"

#include "audio/DTSAudioSpatializer.h"
#include "audio/ZorvikAudioListener.h"
#include "facts/ExperienceLoadEvents.h"
#include "facts/SoundSources.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "xr/head/CameraRig.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AudioSystem, "Zorvik.AudioSystem");

namespace Zorvik {

void AudioSystem::Wake() {
    LoadSpatializerListener();
    // Under the pre-boot it is kept already; a root object is moved to the kept scene.
    if (!transform()->parent()) Engine::Object::DontDestroyOnLoad(gameObject());
    Singleton<AudioSystem>::Wake();
    if (instance() != this) return;
    SoundSources::PrepareHeadphones();
    EventHandlers::Add(MakeHandler(this, &AudioSystem::OnViewModeChanged));
    EventHandlers::Add(MakeHandler(this, &AudioSystem::OnPreLoadExperience));
    EventHandlers::Add(MakeHandler(this, &AudioSystem::OnAudioLifeCycleEvent));
    EventHandlers::Add(MakeHandler(this, &AudioSystem::OnPostLoadExperience));
    m_handlersAdded = true;
    // The camera rig's AR listener is made at run time; it is followed from then on.
    CameraRig::SetListenerTransformSink(this, [this](Engine::Transform* t) { SetTrackedTransform(t); });
}

void AudioSystem::Teardown() {
    Singleton<AudioSystem>::Teardown();
    // The app keeps it to the end; a runtime torn down in a test must not
    // call into it afterwards.
    if (!m_handlersAdded) return;
    m_handlersAdded = false;
    CameraRig::RemoveListenerTransformSink(this);
    EventHandlers::Remove(MakeHandler(this, &AudioSystem::OnViewModeChanged));
    EventHandlers::Remove(MakeHandler(this, &AudioSystem::OnPreLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &AudioSystem::OnAudioLifeCycleEvent));
    EventHandlers::Remove(MakeHandler(this, &AudioSystem::OnPostLoadExperience));
}

void AudioSystem::LoadSpatializerListener() {
    spatializer = std::make_unique<DTSAudioSpatializer>();
    spatializer->Initialise(transform(), _mixerGroup);
}

void AudioSystem::SetTrackedTransform(Engine::Transform* value) {
    _trackedTransform = Engine::Ref<Engine::Transform>(value);
    if (spatializer) spatializer->Track(value);
}

void AudioSystem::SetOutputMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> value) {
    _mixerGroup = value;
    if (spatializer) spatializer->SetAudioMixerGroup(std::move(value));
}

void AudioSystem::UpdateSpatializerPosition(const Engine::Vector3& pos) {
    if (spatializer) spatializer->Reposition(pos);
}

void AudioSystem::OnPreLoadExperience(const void*, PreLoadExperience&) {
    // The welcome cast switches its later destinations under its own control.
    if (SoundSources::CastHoldsSound()) return;
    _audioState = AudioLifeCycleStates::FadingOut;
    AudioSystemLifeCycleEvent e(AudioLifeCycleStates::FadingOut);
    EventHandlers::Send(this, e);
}

void AudioSystem::OnPostLoadExperience(const void*, PostLoadExperience&) {
    AudioSystemLifeCycleEvent e(AudioLifeCycleStates::Default);
    EventHandlers::Send(this, e);
}

void AudioSystem::OnAudioLifeCycleEvent(const void*, AudioSystemLifeCycleEvent& e) {
    if (e.AudioState == AudioLifeCycleStates::Default || e.AudioState == AudioLifeCycleStates::FadedOut)
        _audioState = e.AudioState;
    if (spatializer) spatializer->OnStateUpdated(e.AudioState);
}

void AudioSystem::OnViewModeChanged(const void*, ViewModeChanged&) { StartCoroutine(WaitForSpatialiserParentChange()); }

Engine::Coroutine AudioSystem::WaitForSpatialiserParentChange() {
    co_await Engine::WaitForEndOfFrame();
    for (ZorvikAudioListener* listener : Engine::Object::FindObjectsOfType<ZorvikAudioListener>()) {
        if (!listener->gameObject()->activeInHierarchy()) continue;
        SetTrackedTransform(listener->transform());
        co_return;
    }
    co_await Engine::NextFrame();
}

void AudioSystem::Update() {
    // A tracked transform that has been destroyed counts as not set.
    if (Engine::Transform* tracked = _trackedTransform.get(); tracked && spatializer) spatializer->Track(tracked);
}

}  // namespace Zorvik
