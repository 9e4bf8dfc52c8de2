/*
 * Each update walks from the object under the gaze pointer up through its parents and keeps the
 * first bubble it meets, which the static functions read or replace through the singleton.
 */
#include "ui/bubbles/BubbleGaze.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/GazeInputModule.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleGaze, "Zorvik.BubbleGaze", Engine::Field("lookingAt", &Zorvik::BubbleGaze::lookingAt));

namespace Zorvik {

BubbleNode2* BubbleGaze::LookingAt() { return exists() ? instance()->lookingAt.get() : nullptr; }

void BubbleGaze::SetLookingAt(BubbleNode2* bubble) {
    if (exists()) instance()->lookingAt = Engine::Ref<BubbleNode2>(bubble);
}

void BubbleGaze::Update() {
    Engine::GameObject* under = GazeInputModule::exists() ? GazeInputModule::instance()->lookingAt() : nullptr;
    BubbleNode2* found = nullptr;
    for (Engine::Transform* t = under ? under->transform() : nullptr; t && !found; t = t->parent())
        found = t->gameObject()->GetComponent<BubbleNode2>();
    // Written on every update, so a bubble given to SetLookingAt lasts only until the next one.
    lookingAt = Engine::Ref<BubbleNode2>(found);
}

}  // namespace Zorvik
