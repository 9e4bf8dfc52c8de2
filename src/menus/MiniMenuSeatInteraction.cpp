/*
 * Turns a tap on a seat's box into one of two menus. OnTap only arms showMenu; Update then watches
 * the select input and decides from how long it stays held which menu MiniMenu shows. The seat is
 * registered with both InteractionController and MiniMenu by a coroutine started on enable, and
 * taken out of both on disable.
 */
#include "menus/MiniMenuSeatInteraction.h"

#include <string>

#include "menus/MiniMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MiniMenuSeatInteraction, "Zorvik.MiniMenuSeatInteraction");

namespace Zorvik {

void MiniMenuSeatInteraction::RegisterFields(Engine::ComponentFields<MiniMenuSeatInteraction>& f) {
    f.Add("seatIndex", &MiniMenuSeatInteraction::seatIndex);
}

Engine::BoxCollider* MiniMenuSeatInteraction::EnsureBox() {
    if (!box) {
        Engine::BoxCollider* found = GetComponent<Engine::BoxCollider>();
        if (!found) found = gameObject()->AddComponent<Engine::BoxCollider>();
        box = found;
    }
    // Size and centre are written on every call, from Awake and again on registering, so other
    // values on an existing collider do not survive. The enabled flag is left as it was.
    box->size = kBoxSize;
    box->center = kBoxCentre;
    return box.get();
}

void MiniMenuSeatInteraction::SetBoxEnabled(bool enabled) {
    if (Engine::BoxCollider* b = box.get()) b->enabled = enabled;
}

bool MiniMenuSeatInteraction::BoxEnabled() const {
    const Engine::BoxCollider* b = box.get();
    return b && b->enabled;
}

void MiniMenuSeatInteraction::Awake() { EnsureBox(); }

void MiniMenuSeatInteraction::OnEnable() { m_registering = StartCoroutine(RegisterWhenReady()); }

void MiniMenuSeatInteraction::OnDisable() {
    if (m_registering) StopCoroutine(m_registering);
    Register(false);
}

void MiniMenuSeatInteraction::Start() {
    // The default seatIndex of -1 fails this test too, so a seat whose index was never set is
    // switched off.
    if (seatIndex < 0 || seatIndex > kMaxSeatIndex) {
        Engine::Debug::LogError("Seat Index out of range! Must be between 0 and 3, is: " + std::to_string(seatIndex));
        SetEnabled(false);
    }
}

// Waits for both singletons because Register skips a missing one yet still marks the seat as
// registered, and a later call would then return early.
Engine::Coroutine MiniMenuSeatInteraction::RegisterWhenReady() {
    while (!MiniMenu::exists() || !InteractionController::exists()) co_await Engine::NextFrame();
    Register(true);
}

void MiniMenuSeatInteraction::Register(bool on) {
    // Makes repeated calls harmless, such as OnDisable running before the coroutine got as far as
    // registering.
    if (on == m_registered) return;
    if (on) {
        EnsureBox();
        if (InteractionController::exists() && !InteractionController::instance()->IsRegistered(this))
            InteractionController::instance()->RegisterObject(gameObject(), this);
        if (MiniMenu::exists()) MiniMenu::instance()->registerSeatInteraction(this);
        m_registered = true;
        return;
    }
    m_registered = false;
    if (InteractionController::exists() && InteractionController::instance()->IsRegistered(this))
        InteractionController::instance()->UnregisterObject(gameObject(), this);
    if (MiniMenu::exists()) MiniMenu::instance()->unregisterSeatInteraction(this);
}

void MiniMenuSeatInteraction::OnTap() {
    // A tap is dropped while the gaze module reports something being looked at, so it does not
    // also open a seat menu.
    if (GazeInputModule::exists() && GazeInputModule::instance()->lookingAt()) return;
    heldDuration = 0;
    showMenu = true;
}

void MiniMenuSeatInteraction::OnCancel() { SetBoxEnabled(true); }

void MiniMenuSeatInteraction::Update() {
    if (!showMenu) return;
    const bool held = InteractionController::exists() && InteractionController::instance()->SelectHeld();
    if (held) {
        heldDuration += Engine::Time::deltaTime();
        // The limit itself still counts as waiting: with frames of 0.25 s the sum is 1.0 after
        // four and the grid opens on the fifth.
        if (heldDuration <= kHoldForGestures_s) return;
        SetBoxEnabled(false);
        if (MiniMenu::exists()) MiniMenu::instance()->Show(this, true);
    } else {
        heldDuration = 0;
        // Select was released within the limit, or was already up at the first Update after the
        // tap. The box goes off before the menu is shown; OnCancel turns it on again.
        SetBoxEnabled(false);
        if (MiniMenu::exists()) MiniMenu::instance()->Show(this, false);
    }
    // Reached once a menu was asked for, so one tap leads to at most one Show.
    showMenu = false;
}

}  // namespace Zorvik
