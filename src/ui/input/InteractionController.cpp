/*
 * Casts one ray per frame from the pointer and turns what it hits into callbacks on the registered
 * interaction objects. Update advances the double-tap state first, because SelectionRay reads it,
 * then raycasts, and then walks the registrations to send taps, backs, cancels, enters and exits.
 * Registration fills the list that Update walks, and the active flag on each entry remembers
 * between frames whether an enter is still owed an exit. Select presses come from the custom
 * controls when some are set, otherwise from ZorvikInput.
 */
#include "ui/input/InteractionController.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/DetectedDevice.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "ui/input/InputHandler.h"
#include "ui/input/Outline.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InteractionController, "Zorvik.InteractionController",
                          Engine::Field("HitLayers", &Zorvik::InteractionController::HitLayers));

namespace Zorvik {

namespace {

// Runs one callback of an interaction object: a failing one is logged and
// the others of the frame still run.
template <class F>
void Tell(const InteractionObjectInstance& r, F&& call) {
    // hasOwner separates an interaction object that never was an engine object, which is always
    // called, from one whose owner has since been destroyed. In the second case the raw pointer
    // may dangle, so it must not be followed.
    if (!r.interactionObject || (r.hasOwner && !r.owner)) return;
    try {
        call(*r.interactionObject);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace

InteractionController::ClassState& InteractionController::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

void InteractionController::DisableInput() { ++Class().inputDisabledCount; }

void InteractionController::EnableInput() {
    // The floor at 0 means an unmatched EnableInput is ignored and the next DisableInput still
    // blocks.
    int& count = Class().inputDisabledCount;
    if (count > 0) --count;
}

int InteractionController::InteractionLayer() {
    // A reference into the runtime's state, so the assignment below fills the cache. -1 means not
    // looked up yet; if the lookup itself gives -1, the next call tries again.
    int& layer = Class()._interactionLayer;
    if (layer == -1) layer = Engine::LayerMask::NameToLayer("Interaction");
    return layer;
}

int InteractionController::InteractionNoReticuleLayer() {
    int& layer = Class()._interactionNoReciculeLayer;
    if (layer == -1) layer = Engine::LayerMask::NameToLayer("InteractionNoReticule");
    return layer;
}

std::string InteractionController::Describe(const Engine::GameObject* obj) {
    return obj ? obj->name() + " (GameObject)" : std::string("null");
}

bool InteractionController::Alive(const InteractionObjectInstance& r) {
    return r.sceneObject && (!r.hasOwner || r.owner);
}

void InteractionController::RegisterObject(Engine::GameObject* obj, InteractionObject* interaction) {
    // Both checks come before the list is touched, so a throw leaves the registrations unchanged.
    if (!obj || !obj->GetComponent<Engine::Collider>())
        throw std::invalid_argument("Registering an object requires a collider " + Describe(obj));
    if (!interaction) interaction = obj->GetComponent<InteractionObject>();
    if (!interaction)
        throw std::invalid_argument("Registering an object requires it have a InteractionObject " + Describe(obj));
    InteractionObjectInstance r;
    r.sceneObject = Engine::Ref<Engine::GameObject>(obj);
    r.interactionObject = interaction;
    r.outline = Engine::Ref<Outline>(obj->GetComponent<Outline>());
    // The interface has no engine base, so this casts across to the object's other base. A plain
    // C++ implementation gives null and is then kept by raw pointer alone, and its owner must
    // unregister it before destroying it.
    auto* owner = dynamic_cast<Engine::Object*>(interaction);
    r.owner = Engine::Ref<Engine::Object>(owner);
    r.hasOwner = owner != nullptr;
    // Serials start at 1 and are not reused, so Update can find an entry again after the vector
    // has changed.
    r.serial = ++m_serial;
    m_interactionObjects.push_back(std::move(r));
}

void InteractionController::UnregisterObject(Engine::GameObject* obj, InteractionObject* interaction) {
    auto it = std::find_if(m_interactionObjects.begin(), m_interactionObjects.end(), [&](const auto& r) {
        return r.sceneObject.get() == obj && r.interactionObject == interaction;
    });
    if (it == m_interactionObjects.end())
        throw std::invalid_argument("Unregistering an object that wasn't registered (" + Describe(obj) + ")");
    // The entry is moved out and erased before OnExit runs, so a callback that registers or
    // unregisters cannot invalidate what is used here.
    InteractionObjectInstance r = std::move(*it);
    m_interactionObjects.erase(it);
    if (r.active) {
        r.active = false;
        Tell(r, [](InteractionObject& o) { o.OnExit(); });
    }
    if (Outline* outline = r.outline.get()) outline->deactivate(true);
}

bool InteractionController::IsRegistered(const InteractionObject* interaction) const {
    return std::any_of(m_interactionObjects.begin(), m_interactionObjects.end(),
                       [&](const auto& r) { return r.interactionObject == interaction; });
}

void InteractionController::SetCustomControls(IInteractionControls* controls, bool protect) {
    // Only the pointer is stored: the controls must outlive their use here, and null brings the
    // built-in buttons back.
    customControls = controls;
    DontAllowOrientationControllerToFubarCustomControls = protect;
}

bool InteractionController::SelectDown() const {
    if (customControls) return customControls->SelectDown();
    return ZorvikInput::GetButtonDownTap() || ZorvikInput::GetButtonDownFire1();
}

bool InteractionController::SelectUp() const {
    if (customControls) return customControls->SelectUp();
    return ZorvikInput::GetButtonUpTap() || ZorvikInput::GetButtonUpFire1();
}

bool InteractionController::SelectHeld() const {
    if (customControls) return customControls->SelectHeld();
    return ZorvikInput::GetButtonTap() || ZorvikInput::GetButtonFire1();
}

// Custom controls have no say in this one; it reads the button directly even while they are set.
bool InteractionController::IsBack() const { return Engine::Input::GetButtonDown("Fire2"); }

bool InteractionController::SelectionRay(Engine::Ray& ray) const {
    if (ZorvikDynamicReality::isMagicWindow()) {
        // A single tap on the phone-viewer profile selects nothing: only the
        // second press of a double tap casts (every frame in AR).
        if (DetectedDevice::isCardboard && !doubleTap && !ZorvikDynamicReality::isAR()) return false;
        if (!InputHandler::exists()) return false;
        // The handler may have no finger ray to offer; then nothing is cast, and Update treats the
        // frame as a miss.
        const auto& finger = InputHandler::instance()->MouseToWorldRay();
        if (!finger) return false;
        ray = *finger;
        return true;
    }
    // Stereo: the gaze. The phone edition has no pointing hand controller.
    Engine::Transform* camera = Head::instance()->ActiveCameraTransform();
    if (!camera) return false;
    ray = Engine::Ray(camera->position(), camera->forward());
    return true;
}

void InteractionController::Update() {
    // Returning here leaves the active flags and outlines as they are, so a pending OnExit waits
    // until a later frame gets past this line.
    if (inputDisabled() || m_interactionObjects.empty() || !Head::exists()) return;
    // Registrations whose object went are dropped without a word.
    std::erase_if(m_interactionObjects, [](const auto& r) { return !Alive(r); });

    const float now = static_cast<float>(Engine::Time::time());
    const bool selectDown = SelectDown();
    // The first press stores its time and the second compares with it. Presses at 5.00 and 5.15
    // are 0.15 s apart, so doubleTap is set and lastDown returns to 0. The next frame without a
    // press finds now - 0 above 0.2 and clears the flag. A lone press expires the same way, so a
    // later one counts as a first press again.
    if (selectDown) {
        if (lastDown == 0) {
            lastDown = now;
        } else {
            if (now - lastDown < kDoubleTap_s) doubleTap = true;
            lastDown = 0;
        }
    } else if (now - lastDown > kDoubleTap_s) {
        doubleTap = false;
        lastDown = 0;
    }

    Engine::Ray ray;
    Engine::GameObject* hitObject = nullptr;
    if (SelectionRay(ray)) {
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(ray, hit, distance, HitLayers) && hit.collider)
            hitObject = hit.collider->gameObject();
    }
    // Cleared before the walk, so a frame that hits no registration reports none.
    m_lastHit.reset();
    m_lastHitObject = {};
    const bool back = IsBack();

    // Callbacks may register or unregister: walk a snapshot of the serials.
    std::vector<std::uint64_t> serials;
    serials.reserve(m_interactionObjects.size());
    for (const auto& r : m_interactionObjects) serials.push_back(r.serial);
    for (std::uint64_t serial : serials) {
        // Looked up afresh each time, since an earlier callback may have moved or erased entries.
        // Erased ones are skipped, and ones added during the walk wait for the next frame.
        auto it = std::find_if(m_interactionObjects.begin(), m_interactionObjects.end(),
                               [&](const auto& r) { return r.serial == serial; });
        if (it == m_interactionObjects.end() || !Alive(*it)) continue;
        InteractionObjectInstance& r = *it;
        const bool isHit = hitObject && r.sceneObject.get() == hitObject;
        if (isHit) {
            // A copy, stored before any callback, so it stays valid if the callback unregisters
            // the object. When several registrations share the object, the last one walked is
            // kept.
            m_lastHit = r;
            m_lastHitObject = r.sceneObject;
            if (selectDown) {
                Tell(r, [](InteractionObject& o) { o.OnTap(); });
            } else if (back) {
                Tell(r, [](InteractionObject& o) { o.OnBack(); });
            } else if (canceled) {
                Tell(r, [](InteractionObject& o) { o.OnCancel(); });
            } else if (!r.active) {
                // The flag is set and the outline copied before the callback, because OnEnter may
                // grow or shrink the vector and leave r dangling. Nothing after Tell may use r.
                r.active = true;
                const Engine::Ref<Outline> outline = r.outline;
                Tell(r, [](InteractionObject& o) { o.OnEnter(); });
                if (Outline* o = outline.get()) o->activate();
            }
        } else if (r.active) {
            // The same order as on entering: r may be gone once OnExit returns, so only the copied
            // outline is used.
            r.active = false;
            const Engine::Ref<Outline> outline = r.outline;
            Tell(r, [](InteractionObject& o) { o.OnExit(); });
            if (Outline* o = outline.get()) o->deactivate(false);
        }
    }
}

}  // namespace Zorvik
