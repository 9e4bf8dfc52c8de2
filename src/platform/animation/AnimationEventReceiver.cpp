/*
 * Offers one animation event to the components of a game object in index order and counts those
 * that took it.
 */
#include "platform/animation/AnimationEventReceiver.h"

#include <exception>

#include "platform/animation/AnimationEvent.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace Engine {

int AnimationEventReceiver::Send(GameObject* target, const AnimationEvent& e) {
    if (!target) return 0;
    int taken = 0;
    const int count = target->componentCount();
    // The count is taken once, so components added by a called method are not asked; the second
    // test covers components removed meanwhile.
    for (int i = 0; i < count && i < target->componentCount(); ++i) {
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(target->GetComponentAt(i));
        if (!receiver) continue;
        try {
            if (receiver->ReceiveAnimationEvent(e.functionName, e.stringParameter)) ++taken;
        } catch (const std::exception& ex) {
            // A method that throws was still found, so it must not be reported as a missing
            // receiver.
            ++taken;
            Debug::LogException(ex);
        }
    }
    if (taken == 0)
        Debug::LogError("AnimationEvent '" + e.functionName + "' on '" + target->name() + "' has no receiver");
    return taken;
}

}  // namespace Engine
