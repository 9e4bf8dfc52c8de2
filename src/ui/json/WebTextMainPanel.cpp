/*
 * Registers the panel as a component and adds its two references to the component's fields under
 * the names "Slider" and "Scroller".
 */
#include "ui/json/WebTextMainPanel.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::WebTextMainPanel, "Zorvik.WebTextMainPanel");

namespace Zorvik {

void WebTextMainPanel::RegisterFields(Engine::ComponentFields<WebTextMainPanel>& f) {
    f.Add("Slider", &WebTextMainPanel::Slider);
    f.Add("Scroller", &WebTextMainPanel::Scroller);
}

}  // namespace Zorvik
