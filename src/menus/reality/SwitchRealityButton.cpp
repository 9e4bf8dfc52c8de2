#include "menus/reality/SwitchRealityButton.h"

#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SwitchRealityButton, "Zorvik.SwitchRealityButton");

namespace Zorvik {

void SwitchRealityButton::Initialise(BubbleNode2* bubbleNodeParent, ARStartup* arStartupScript) {
    node = bubbleNodeParent;
    arStartup = arStartupScript;
    Engine::Ref<SwitchRealityButton> self(this);
    if (node) node->SetAction([self](BubbleNode2*) {
        if (self) self->Choose();
    });
}

void SwitchRealityButton::Choose() {
    if (arStartup) arStartup->makeUIADistantMemory(false);
    if (ARSupport::exists()) ARSupport::instance()->showARPlanes(false);
    if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->StartFallbackRoutine();
    if (node) node->OnBecomeDestroyed();
    node = nullptr;
}

}  // namespace Zorvik
