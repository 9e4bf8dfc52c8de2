#pragma once
// Which bubble the user's gaze rests on (lookingAt; none when it rests on
// none), a component singleton of the system menu. Code that takes focus
// away clears it; the command-line benchmark does so that nothing stays
// selected.

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class BubbleNode2;

class BubbleGaze : public Singleton<BubbleGaze> {
public:
    Engine::Ref<BubbleNode2> lookingAt;

    // The gazed bubble of this runtime's gaze, none without one.
    static BubbleNode2* LookingAt();
    // Nothing without a gaze singleton.
    static void SetLookingAt(BubbleNode2* bubble);

    // The bubble of the object under the gaze pointer: its own, or the
    // nearest one above it.
    void Update() override;
};

}  // namespace Zorvik
