/*
 * Ties a handler for the post-load event to the component's lifetime; m_listening keeps OnDestroy
 * from removing a handler that Awake never added.
 */
#include "audio/ZorvikAudioListener.h"

#include "audio/AudioSystem.h"
#include "facts/ExperienceLoadEvents.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioListener, "Zorvik.ZorvikAudioListener");

namespace Zorvik {

void ZorvikAudioListener::Awake() {
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &ZorvikAudioListener::OnPostLoadExperience));
}

void ZorvikAudioListener::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &ZorvikAudioListener::OnPostLoadExperience));
}

void ZorvikAudioListener::OnPostLoadExperience(const void*, PostLoadExperience&) {
    // With no audio system the event passes without effect, and nothing tries again before the
    // next one.
    if (AudioSystem::exists()) AudioSystem::instance()->SetTrackedTransform(transform());
}

}  // namespace Zorvik
