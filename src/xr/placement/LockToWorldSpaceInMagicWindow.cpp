/*
 * Projects a world point to the screen on each update and writes the result, plus an offset, to
 * one element. Awake settles which element and camera to use, and Start records the resting
 * position and subscribes to view mode changes. The view mode handler then turns the component on
 * and places the element, or turns it off and restores the resting position. The setters may
 * replace the element, the camera or the lock target at any time.
 */
#include "xr/placement/LockToWorldSpaceInMagicWindow.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(
    Zorvik::LockToWorldSpaceInMagicWindow, "Zorvik.LockToWorldSpaceInMagicWindow",
    Engine::Field("m_locked_transform", &Zorvik::LockToWorldSpaceInMagicWindow::m_locked_transform),
    Engine::Field("m_locked_rect_transform", &Zorvik::LockToWorldSpaceInMagicWindow::m_locked_rect_transform),
    Engine::Field("m_lock_mode", &Zorvik::LockToWorldSpaceInMagicWindow::m_lock_mode),
    Engine::Field("m_anchor_transform", &Zorvik::LockToWorldSpaceInMagicWindow::m_anchor_transform),
    Engine::Field("m_lock_position", &Zorvik::LockToWorldSpaceInMagicWindow::m_lock_position),
    Engine::Field("m_screen_space_offset", &Zorvik::LockToWorldSpaceInMagicWindow::m_screen_space_offset),
    Engine::Field("m_magic_window_camera", &Zorvik::LockToWorldSpaceInMagicWindow::m_magic_window_camera));

namespace Zorvik {

void LockToWorldSpaceInMagicWindow::Awake() {
    // An element that was already given wins. Otherwise the object's own RectTransform is
    // preferred, with the plain transform as the fallback.
    if (!HasElement()) {
        if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>())
            m_locked_rect_transform = Engine::Ref<Engine::RectTransform>(rect);
        else
            m_locked_transform = Engine::Ref<Engine::Transform>(transform());
    }
    // A camera that was already given is kept. With neither that nor a head at this moment the
    // component turns itself off, and setCamera() can turn it on later.
    if (!m_magic_window_camera && Head::exists())
        m_magic_window_camera = Engine::Ref<Engine::Camera>(Head::instance()->MonoCamera());
    if (!m_magic_window_camera) SetEnabled(false);
}

void LockToWorldSpaceInMagicWindow::Start() {
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &LockToWorldSpaceInMagicWindow::onViewModeChanged));
        m_subscribed = true;
    }
    // The stored value is a world position for a plain transform but an anchored position for a
    // RectTransform. resetPosition() has to write it back in the same space, so the two methods
    // must change together.
    if (m_locked_transform)
        m_initial_position = m_locked_transform->position();
    else if (m_locked_rect_transform)
        m_initial_position = m_locked_rect_transform->anchoredPosition3D();
}

// The subscription lasts until destruction and not merely until disable, because the handler is
// what turns a disabled component back on when the magic window returns.
void LockToWorldSpaceInMagicWindow::OnDestroy() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &LockToWorldSpaceInMagicWindow::onViewModeChanged));
        m_subscribed = false;
    }
}

void LockToWorldSpaceInMagicWindow::onViewModeChanged(const void*, ViewModeChanged&) {
    const bool on = ZorvikDynamicReality::isMagicWindow() && m_magic_window_camera && HasElement();
    SetEnabled(on);
    // Placing the element here avoids leaving it at its old position until the next Update.
    if (on)
        Apply();
    else
        resetPosition();
}

void LockToWorldSpaceInMagicWindow::Update() {
    // The check is needed because the setters can enable the component in any view mode.
    if (ZorvikDynamicReality::isMagicWindow()) Apply();
}

void LockToWorldSpaceInMagicWindow::Apply() {
    if (!m_magic_window_camera) return;
    // With mode None, or mode Transform without an anchor, this stays zero and the element lands
    // on the offset alone. Otherwise a projected point of (500, 800, 3) with an offset of (0, 40,
    // 0) gives (500, 840, 3).
    Engine::Vector3 p(0, 0, 0);
    if (m_lock_mode == Mode::Position)
        p = m_magic_window_camera->WorldToScreenPoint(m_lock_position);
    else if (m_lock_mode == Mode::Transform && m_anchor_transform)
        p = m_magic_window_camera->WorldToScreenPoint(m_anchor_transform->position());
    setPosition(p + m_screen_space_offset);
}

// Only stores the target; the element moves at the next Apply(), and the component's enabled state
// is left as it is.
void LockToWorldSpaceInMagicWindow::setLock(Engine::Transform* anchor) {
    m_anchor_transform = Engine::Ref<Engine::Transform>(anchor);
    m_lock_mode = Mode::Transform;
}

void LockToWorldSpaceInMagicWindow::setLock(const Engine::Vector3& worldPoint) {
    m_lock_position = worldPoint;
    m_lock_mode = Mode::Position;
}

void LockToWorldSpaceInMagicWindow::setTransform(Engine::Transform* element) {
    m_locked_transform = Engine::Ref<Engine::Transform>(element);
    m_locked_rect_transform = Engine::Ref<Engine::RectTransform>();
    SetEnabled(HasElement() && m_magic_window_camera);
}

// The other reference must be cleared, since setPosition() and resetPosition() test the plain
// transform first and would go on moving the old element. A null element leaves nothing to move
// and disables the component.
void LockToWorldSpaceInMagicWindow::setTransform(Engine::RectTransform* element) {
    m_locked_rect_transform = Engine::Ref<Engine::RectTransform>(element);
    m_locked_transform = Engine::Ref<Engine::Transform>();
    SetEnabled(HasElement() && m_magic_window_camera);
}

void LockToWorldSpaceInMagicWindow::setCamera(Engine::Camera* camera) {
    m_magic_window_camera = Engine::Ref<Engine::Camera>(camera);
    SetEnabled(m_magic_window_camera && HasElement());
}

void LockToWorldSpaceInMagicWindow::setPosition(const Engine::Vector3& position) {
    if (m_locked_transform)
        m_locked_transform->SetPosition(position);
    else if (m_locked_rect_transform)
        m_locked_rect_transform->transform()->SetPosition(position);
}

void LockToWorldSpaceInMagicWindow::resetPosition() {
    if (m_locked_transform)
        m_locked_transform->SetPosition(m_initial_position);
    else if (m_locked_rect_transform)
        m_locked_rect_transform->SetAnchoredPosition3D(m_initial_position);
}

}  // namespace Zorvik
