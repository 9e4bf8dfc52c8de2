#include "ui/bubbles/BubbleGaze.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleGaze, "Zorvik.BubbleGaze", Engine::Field("lookingAt", &Zorvik::BubbleGaze::lookingAt));

namespace Zorvik {

BubbleNode2* BubbleGaze::LookingAt() { return exists() ? instance()->lookingAt.get() : nullptr; }

void BubbleGaze::SetLookingAt(BubbleNode2* bubble) {
    if (exists()) instance()->lookingAt = Engine::Ref<BubbleNode2>(bubble);
}

}  // namespace Zorvik
