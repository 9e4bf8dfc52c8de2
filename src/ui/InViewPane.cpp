#include "ui/InViewPane.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "xr/placement/MagicWindowSwitch.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InViewPane, "Zorvik.InViewPane",
                          Engine::Field("m_distance", &Zorvik::InViewPane::m_distance),
                          Engine::Field("m_stereoScale", &Zorvik::InViewPane::m_stereoScale),
                          Engine::Field("m_faceUser", &Zorvik::InViewPane::m_faceUser));

namespace Zorvik {

void InViewPane::Awake() {
    Engine::GameObject* pane = gameObject();
    // The switch first: with a head each subscribes as it is added, so on a
    // view change the canvas is laid out before the placer moves the pane.
    auto* view = pane->GetComponent<MagicWindowSwitch>();
    // On an active object a new one wakes at once, before it knows its canvas.
    if (!view) view = pane->AddComponent<MagicWindowSwitch>();
    if (view) {
        view->m_canvas = Engine::Ref<Engine::GameObject>(pane);
        view->m_stereoCanvasScale = pane->transform()->localScale();
        view->SetViewMode();
    }
    auto* place = pane->GetComponent<PositionInFrontOfAvatar>();
    if (!place) place = pane->AddComponent<PositionInFrontOfAvatar>();
    if (place) {
        place->controlZOffset = m_distance;
        place->stereoScale = m_stereoScale;
        place->setRotation = m_faceUser;
    }
}

}  // namespace Zorvik
