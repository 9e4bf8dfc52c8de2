/*
 * Creates one listener object from a template and routes, moves and switches it for the audio
 * system. Initialise must succeed first, as the other methods work through ListenerObject. The two
 * component lookups feed the mixer routing and the state switch, and both accept that a component
 * is absent.
 */
#include "audio/DTSAudioSpatializer.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/SpatialAudioListener.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

void DTSAudioSpatializer::Initialise(Engine::Transform* parent, std::shared_ptr<Engine::AudioMixerGroup> group) {
    auto tmpl = Engine::Resources::Load<Engine::Template>(kListenerTemplate);
    // On this return and the one for a failed Instantiate, ListenerObject and DTSMixerGroup keep
    // the values they had.
    if (!tmpl) {
        Engine::Debug::LogError(std::string("DTSAudioSpatializer: the template \"") + kListenerTemplate +
                                "\" is missing");
        return;
    }
    // With a parent, the object starts in the parent's pose and as its child.
    Engine::GameObject* go =
        parent ? Engine::Instantiate(tmpl, parent->position(), parent->rotation(), parent) : Engine::Instantiate(tmpl);
    if (!go) return;
    ListenerObject = Engine::Ref<Engine::GameObject>(go);
    go->SetActive(true);
    Engine::SpatialAudioListener* renderer = RendererListener();
    if (group) {
        // Must come before the move on the next line, which empties group; swapped, the renderer
        // would receive a null group.
        if (renderer) renderer->outputAudioMixerGroup = group;
        DTSMixerGroup = std::move(group);
    } else {
        // With no group given, the one set on the template's renderer is taken over, so
        // GetAudioMixerGroup can still answer with it.
        DTSMixerGroup = renderer ? renderer->outputAudioMixerGroup : nullptr;
    }
}

Engine::SpatialAudioListener* DTSAudioSpatializer::RendererListener() const {
    // Looked up on every call; callers must test the result for null.
    return ListenerObject ? ListenerObject->GetComponent<Engine::SpatialAudioListener>() : nullptr;
}

Engine::AudioListener* DTSAudioSpatializer::EngineListener() const {
    return ListenerObject ? ListenerObject->GetComponent<Engine::AudioListener>() : nullptr;
}

void DTSAudioSpatializer::Reparent(Engine::Transform* parent) {
    if (!ListenerObject) return;
    // Takes the new parent's pose before being attached. Track ignores a null parent, so
    // Reparent(nullptr) skips the move but still reaches SetParent.
    Track(parent);
    ListenerObject->transform()->SetParent(parent);
}

void DTSAudioSpatializer::Reposition(const Engine::Vector3& pos) {
    if (!ListenerObject) return;
    ListenerObject->transform()->SetPosition(pos);
}

void DTSAudioSpatializer::Track(Engine::Transform* trackedTransform) {
    if (!ListenerObject || !trackedTransform) return;
    Engine::Transform* t = ListenerObject->transform();
    t->SetPosition(trackedTransform->position());
    t->SetRotation(trackedTransform->rotation());
}

void DTSAudioSpatializer::SetAudioMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> group) {
    if (!ListenerObject) return;
    if (Engine::SpatialAudioListener* renderer = RendererListener()) renderer->outputAudioMixerGroup = std::move(group);
}

// Default enables the renderer before the engine listener, and FadedOut disables them in reverse,
// so with both present the engine listener is not switched on ahead of the renderer or left on
// after it.
void DTSAudioSpatializer::OnStateUpdated(AudioLifeCycleStates state) {
    Engine::SpatialAudioListener* renderer = RendererListener();
    Engine::AudioListener* ears = EngineListener();
    switch (state) {
        case AudioLifeCycleStates::Default:
            if (renderer) renderer->SetEnabled(true);
            if (ears) ears->SetEnabled(true);
            break;
        case AudioLifeCycleStates::FadedOut:
            if (ears) ears->SetEnabled(false);
            if (renderer) renderer->SetEnabled(false);
            break;
        // FadingOut lands here, so the listener stays on until the fade has finished.
        default: break;
    }
}

}  // namespace Zorvik
