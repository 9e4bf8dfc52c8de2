/*
 * Compares the menu flag with the object's active state each frame and calls SetActive only when
 * they disagree.
 */
#include "experiences/scene/HideDuringMenu.h"

#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HideDuringMenu, "Zorvik.HideDuringMenu",
                          Engine::Field("hideobj", &Zorvik::HideDuringMenu::hideobj));

namespace Zorvik {

void HideDuringMenu::OnEnable() {
    // Shown at once, even with a menu open; the next Update then hides it. The object should not
    // be this one or a parent, since an inactive object gets no Update to show it again.
    if (hideobj) hideobj->SetActive(true);
}

void HideDuringMenu::Update() {
    if (!hideobj) return;
    const bool menu = MovieStreams::otherMenuIsActive();
    if (menu && hideobj->activeSelf()) hideobj->SetActive(false);
    if (!menu && !hideobj->activeSelf()) hideobj->SetActive(true);
}

}  // namespace Zorvik
