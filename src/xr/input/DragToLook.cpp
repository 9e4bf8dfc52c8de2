#include "xr/input/DragToLook.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DragToLook, "Zorvik.DragToLook",
                          Engine::Field("RotateScale", &Zorvik::DragToLook::RotateScale));

namespace Zorvik {

namespace {
DragToLook::State& StateOf() { return Engine::Runtime::Get().Service<DragToLook::State>(); }
}  // namespace

bool DragToLook::Active() { return StateOf().active; }

void DragToLook::SetActive(bool active) {
    StateOf().active = active;
    if (!Head::exists()) return;
    if (Engine::Behaviour* drag = dynamic_cast<Engine::Behaviour*>(Head::instance()->DragLook.get()))
        drag->SetEnabled(active);
}

void DragToLook::Recenter() {
    m_rotation = Engine::Quaternion::identity;
    transform()->SetLocalRotation(Engine::Quaternion::identity);
}

void DragToLook::OnEnable() { Recenter(); }

void DragToLook::OnDisable() { Recenter(); }

}  // namespace Zorvik
