#include "startup/RealityFallbackBubble.h"

#include "ar/ARStartup.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "menus/reality/SwitchRealityButton.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "startup/SystemGlobals.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

void RealityFallbackBubble::Build(ZorvikDynamicReality& dr) {
    if (!SystemGlobals::exists()) return;
    SystemGlobals* globals = SystemGlobals::instance();
    if (!dr.bubbles && globals->BubbleTemplate) dr.bubbles = Engine::Instantiate(*globals->BubbleTemplate);
    if (!dr.bubbles) return;
    if (SystemMenu::exists() && SystemMenu::instance()->arHorizontalGroup)
        dr.bubbles->transform()->SetParent(SystemMenu::instance()->arHorizontalGroup->transform(), false);
    NodeUI* ui = dr.bubbles->GetComponentInChildren<NodeUI>(true);
    if (!ui) return;

    if (!dr.fallback_node) {
        BubbleNode2* bubble = ui->CreateIsolated(BubbleType::Select, "AR_INTRO_FALLBACK", Engine::Vector2(kX, 0));
        if (!bubble) return;
        bubble->SetIcon(globals->SwitchRealityIcon);
        bubble->SetIconBG(globals->SwitchRealityColour);
        bubble->SetLabelText(LocalString::Get(LocalizedStrings::Menu_AR_SwitchReality).value_or(std::string()));
        bubble->SetLabelAlwaysVisible(true);
        if (auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(kAnchorX, kAnchorY));
            rect->SetAnchorMax(Engine::Vector2(kAnchorX, kAnchorY));
            rect->SetAnchoredPosition3D(Engine::Vector3(kX, 0, 0));
        }
        dr.fallback_node = bubble;
    }
    auto* bubble = dynamic_cast<BubbleNode2*>(dr.fallback_node.get());
    if (!dr.switchRealityButton && bubble) {
        auto* button = bubble->gameObject()->AddComponent<SwitchRealityButton>();
        button->Initialise(bubble, dynamic_cast<ARStartup*>(dr.arStartUpRef.get()));
        dr.switchRealityButton = button;
    } else if (auto* button = dynamic_cast<SwitchRealityButton*>(dr.switchRealityButton.get())) {
        // A start-up that opens after the bubble was made is the one it closes.
        if (auto* startup = dynamic_cast<ARStartup*>(dr.arStartUpRef.get())) button->arStartup = startup;
    }
}

}  // namespace Zorvik
