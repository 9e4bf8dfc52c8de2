#pragma once
// The behaviour of the AR fallback bubble "AR_INTRO_FALLBACK" that the
// reality switch places in the system menu's AR group while the user is in
// AR: choosing it closes the AR start-up UI and opens the reality menu.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ARStartup;
class BubbleNode2;

class SwitchRealityButton : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> node;
    Engine::Ref<ARStartup> arStartup;

    // Keeps the bubble and the AR start-up component; the bubble's select
    // action becomes the choice.
    void Initialise(BubbleNode2* bubbleNodeParent, ARStartup* arStartupScript);

private:
    void Choose();
};

}  // namespace Zorvik
