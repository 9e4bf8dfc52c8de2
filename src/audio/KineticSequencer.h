/*
 * Declares a sequence driven by an object's motion: the name leads to the transform, and the last
 * pose and triggered carry state from one update to the next.
 */
#pragma once
// Plays while its tracked object moves (PlayOnMove) or while it rests.

#include "audio/AbstractAudioSequence.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik::ZorvikAudioTools {

class KineticSequencer : public AbstractAudioSequence {
public:
    std::string TrackedTransformName;
    bool PlayOnMove = true;
    Engine::Ref<Engine::Transform> TrackedTransform;
    bool triggered = false;
    Engine::Vector3 lastPos;
    Engine::Quaternion lastRot;

    // Refuses to play until the name lookup has produced a transform.
    bool CanPlay() override { return static_cast<bool>(TrackedTransform); }
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
    void Initialise() override;
    void Update() override;
    void OnGraphicsQualityChanged(EventHandlers::Sender sender, GraphicsQualityChanged& changed) override;

private:
    // Sets the transform and its baseline pose together, so the two belong to the same object.
    void FindTrackedTransform();
};

}  // namespace Zorvik::ZorvikAudioTools
