/*
 * Compares the tracked transform's pose with the one from the previous update and starts or stops
 * the sequence when the answer changes. The lookup by name is retried from Update until it
 * succeeds, and movement is judged only from the update after that.
 */
#include "audio/KineticSequencer.h"

#include "platform/engine/GameObject.h"

using Zorvik::ZorvikAudioTools::KineticSequencer;

ZORVIK_REGISTER_COMPONENT(KineticSequencer, "ZorvikAudioTools.KineticSequencer",
                          Engine::Field("TrackedTransformName", &KineticSequencer::TrackedTransformName),
                          Engine::Field("PlayOnMove", &KineticSequencer::PlayOnMove));

namespace Zorvik::ZorvikAudioTools {

void KineticSequencer::FindTrackedTransform() {
    Engine::GameObject* go = TrackedTransformName.empty() ? nullptr : Engine::GameObject::Find(TrackedTransformName);
    // A failed lookup keeps the transform and pose already held.
    if (!go) return;
    TrackedTransform = go->transform();
    // Taking the current pose as the baseline keeps the object's placement from counting as a
    // first move.
    lastPos = TrackedTransform->position();
    lastRot = TrackedTransform->rotation();
}

void KineticSequencer::Initialise() { FindTrackedTransform(); }

void KineticSequencer::OnGraphicsQualityChanged(EventHandlers::Sender sender, GraphicsQualityChanged& changed) {
    AbstractAudioSequence::OnGraphicsQualityChanged(sender, changed);
    FindTrackedTransform();
}

void KineticSequencer::Update() {
    AbstractAudioSequence::Update();
    if (!MixerReady()) return;
    if (!TrackedTransform) {
        FindTrackedTransform();
        return;
    }
    const Engine::Vector3 pos = TrackedTransform->position();
    const Engine::Quaternion rot = TrackedTransform->rotation();
    const bool moved = !(pos == lastPos) || !(rot == lastRot);
    if (moved) {
        lastPos = pos;
        lastRot = rot;
    }
    // One test serves both modes: with PlayOnMove false, a resting object gives false == false and
    // plays. triggered limits Play and Stop to one call per change.
    if (moved == PlayOnMove) {
        if (!triggered) {
            Play(false, false);
            triggered = true;
        }
    } else if (triggered) {
        Stop();
        triggered = false;
    }
}

}  // namespace Zorvik::ZorvikAudioTools
