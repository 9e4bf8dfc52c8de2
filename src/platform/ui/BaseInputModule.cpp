/*
 * Turns pointer state and navigation input into events sent to game objects. CastPointer stores
 * the first hit in the pointer record, and the press and release steps read it there. The steps
 * pass state on through that record: a press sets the pointerPress and pointerDrag that dragging
 * and releasing work with, and a release clears them. Update, move and submit events go to the
 * event system's selected object instead, using event records the module keeps and resets for each
 * use.
 */
#include "platform/ui/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

namespace Engine {

BaseInputModule::~BaseInputModule() = default;

// Decided at run time from the actual object: a module that is no Behaviour gives null, and
// ShouldActivateModule then counts it as ready.
Behaviour* BaseInputModule::behaviour() const { return dynamic_cast<Behaviour*>(const_cast<BaseInputModule*>(this)); }

// Looked up at each call and not stored, so callers must handle null, which is also the answer for
// a module that is no Component.
EventSystem* BaseInputModule::eventSystem() const {
    const auto* c = dynamic_cast<const Component*>(this);
    return c ? c->GetComponent<EventSystem>() : nullptr;
}

bool BaseInputModule::ShouldActivateModule() const {
    const Behaviour* b = behaviour();
    return !b || b->isActiveAndEnabled();
}

bool BaseInputModule::IsPointerOverGameObject(int) const { return false; }

// The order of the candidates decides: the first one whose game object is still there wins, and an
// empty result means none was.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates) {
        if (r.gameObject) return r;
    }
    return {};
}

// Compares squared lengths, so no root is needed. A tie between the axes goes to the vertical one:
// (0.7, 0.7) gives Up, (0.7, 0.5) gives Right.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Climbs from a and tests each ancestor against b's whole chain, so the first match is the deepest
// shared object. That may be a or b itself; separate trees give null.
GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent()) {
        for (Transform* tb = b->transform(); tb; tb = tb->parent()) {
            if (ta == tb) return ta->gameObject();
        }
    }
    return nullptr;
}

GameObject* BaseInputModule::CastPointer(PointerEventData& pointer) {
    m_RaycastResultCache.clear();
    if (EventSystem* es = eventSystem()) es->RaycastAll(pointer, m_RaycastResultCache);
    // With no hit or no event system this overwrites the old hit with an empty result, and the
    // method returns null.
    pointer.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    // Emptied again so that no hits stay held between casts.
    m_RaycastResultCache.clear();
    return pointer.pointerCurrentRaycast.gameObject.get();
}

// Moves the hover to a new target, sending events only where it changes. Going from button A to
// its sibling B under panel P, A gets an exit and B an enter, while P stays hovered and hears
// nothing.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& currentPointerData, GameObject* newEnterTarget) {
    // Nothing hovered any more (or the target is gone): exit from everything.
    if (!newEnterTarget || !currentPointerData.pointerEnter) {
        // Moved into a local first, so a handler that changes hovered cannot disturb the loop.
        std::vector<Ref<GameObject>> hovered = std::move(currentPointerData.hovered);
        currentPointerData.hovered.clear();
        for (const Ref<GameObject>& go : hovered) {
            if (go) ExecuteEvents::Execute(go.get(), currentPointerData, ExecuteEvents::pointerExitHandler);
        }
        if (!newEnterTarget) {
            currentPointerData.pointerEnter.reset();
            return;
        }
    }
    if (currentPointerData.pointerEnter.get() == newEnterTarget) return;

    // Handlers may destroy objects: the chains are taken as handles first.
    Ref<GameObject> target(newEnterTarget);
    // With no old target this is null and the entering chain runs to the topmost ancestor. Moving
    // from a parent to its child makes the parent the root, so nothing is left.
    GameObject* commonRoot = FindCommonRoot(currentPointerData.pointerEnter.get(), newEnterTarget);
    std::vector<Ref<GameObject>> leaving;
    if (GameObject* old = currentPointerData.pointerEnter.get()) {
        for (Transform* t = old->transform(); t && t->gameObject() != commonRoot; t = t->parent())
            leaving.emplace_back(t->gameObject());
    }
    std::vector<Ref<GameObject>> entering;
    for (Transform* t = newEnterTarget->transform(); t && t->gameObject() != commonRoot; t = t->parent())
        entering.emplace_back(t->gameObject());

    auto& h = currentPointerData.hovered;
    for (const Ref<GameObject>& go : leaving) {
        if (!go) continue;
        ExecuteEvents::Execute(go.get(), currentPointerData, ExecuteEvents::pointerExitHandler);
        // Read after the send: if the handler destroyed the object, raw is null and its entry goes
        // as a dead handle.
        GameObject* raw = go.get();
        h.erase(std::remove_if(h.begin(), h.end(), [raw](const Ref<GameObject>& r) { return !r || r.get() == raw; }),
                h.end());
    }
    // Set between the two loops, so exit handlers still see the old target and enter handlers see
    // the new one.
    currentPointerData.pointerEnter = target;
    // Enter from the new target up to (not including) the common root.
    for (const Ref<GameObject>& go : entering) {
        if (!go) continue;
        ExecuteEvents::Execute(go.get(), currentPointerData, ExecuteEvents::pointerEnterHandler);
        currentPointerData.hovered.push_back(go);
    }
}

// Only clears the selection, and leaves it alone when the select handler found for the object
// under the pointer is already selected.
void BaseInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent) {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (handler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &pointerEvent);
}

void BaseInputModule::ProcessPress(PointerEventData& pointer) {
    const Ref<GameObject> over = pointer.pointerCurrentRaycast.gameObject;
    pointer.eligibleForClick = true;
    pointer.delta = Vector2::zero;
    pointer.dragging = false;
    pointer.useDragThreshold = true;
    pointer.pressPosition = pointer.position;
    pointer.pointerPressRaycast = pointer.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over.get(), pointer);

    // Handlers may destroy what they are sent to: objects are read through handles after each send.
    Ref<GameObject> newPressed(ExecuteEvents::ExecuteHierarchy(over.get(), pointer, ExecuteEvents::pointerDownHandler));
    // An object may take clicks without handling the down event. ProcessRelease repeats this
    // lookup to decide whether the release is a click.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());

    const float time = static_cast<float>(Time::unscaledTime());
    if (newPressed && newPressed.get() == pointer.lastPress.get()) {
        // Presses on the same object count up while each follows the last within 0.3 seconds:
        // presses at 1.0, 1.2 and 1.6 count 1, 2 and 1, since clickTime moves on with each press.
        pointer.clickCount = (time - pointer.clickTime < 0.3f) ? pointer.clickCount + 1 : 1;
    } else {
        pointer.clickCount = 1;
    }
    pointer.clickTime = time;
    pointer.pointerPress = newPressed;
    pointer.rawPointerPress = over;

    // The drag target is looked up apart from the pressed object, so the two may differ. Its first
    // event comes before any movement is judged, which lets the handler turn useDragThreshold off.
    pointer.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over.get()));
    if (GameObject* drag = pointer.pointerDrag.get())
        ExecuteEvents::Execute(drag, pointer, ExecuteEvents::initializePotentialDrag);
}

// Ends a press in a fixed order: up, then a click or a drop but not both, then the end of the
// drag, and last the hover.
void BaseInputModule::ProcessRelease(PointerEventData& pointer) {
    const Ref<GameObject> over = pointer.pointerCurrentRaycast.gameObject;
    const Ref<GameObject> pressed = pointer.pointerPress;
    if (pressed) ExecuteEvents::Execute(pressed.get(), pointer, ExecuteEvents::pointerUpHandler);

    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    if (pressed && pressed.get() == clickHandler && pointer.eligibleForClick) {
        ExecuteEvents::Execute(pressed.get(), pointer, ExecuteEvents::pointerClickHandler);
    } else if (pointer.pointerDrag && pointer.dragging && over) {
        ExecuteEvents::ExecuteHierarchy(over.get(), pointer, ExecuteEvents::dropHandler);
    }
    pointer.eligibleForClick = false;
    pointer.pointerPress.reset();
    pointer.rawPointerPress.reset();
    // A drag that never passed the threshold gets no end event. The handler still sees dragging as
    // true, but pointerPress is already null.
    if (GameObject* drag = pointer.pointerDrag.get(); drag && pointer.dragging)
        ExecuteEvents::Execute(drag, pointer, ExecuteEvents::endDragHandler);
    pointer.dragging = false;
    pointer.pointerDrag.reset();
    // The hovered object may have changed while pressed.
    if (over.get() != pointer.pointerEnter.get()) {
        // Going through null exits the whole hovered chain, so parents shared by the old and new
        // targets get an exit and then an enter, unlike in a direct move.
        HandlePointerExitAndEnter(pointer, nullptr);
        HandlePointerExitAndEnter(pointer, over.get());
    }
    // Kept for the next ProcessPress, which raises the click count only for a press on this same
    // object.
    pointer.lastPress = pressed;
}

void BaseInputModule::ProcessDrag(PointerEventData& pointer) {
    GameObject* drag = pointer.pointerDrag.get();
    // Drags begin and go on only while the pointer moves.
    if (!drag || !pointer.IsPointerMoving()) return;
    EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
    if (!pointer.dragging) {
        // Reaching the threshold is enough: with 10, a shift of (6, 8) gives 100 >= 100 and begins
        // the drag.
        const bool moved = (pointer.pressPosition - pointer.position).sqrMagnitude() >= threshold * threshold;
        if (!pointer.useDragThreshold || moved) {
            ExecuteEvents::Execute(drag, pointer, ExecuteEvents::beginDragHandler);
            pointer.dragging = true;
        }
    }
    // Tested again because the begin handler may have destroyed the drag target. The call that
    // begins a drag also sends its first drag event.
    if (pointer.dragging && pointer.pointerDrag) {
        // Dragging cancels the press (no click after a drag).
        if (GameObject* pressed = pointer.pointerPress.get(); pressed && pressed != pointer.pointerDrag.get()) {
            ExecuteEvents::Execute(pressed, pointer, ExecuteEvents::pointerUpHandler);
            // With this flag and pointerPress cleared, ProcessRelease sends neither a second up
            // event nor a click.
            pointer.eligibleForClick = false;
            pointer.pointerPress.reset();
            pointer.rawPointerPress.reset();
        }
        if (GameObject* d = pointer.pointerDrag.get()) ExecuteEvents::Execute(d, pointer, ExecuteEvents::dragHandler);
    }
}

// True only if a handler marked the event as used; merely having sent it gives false.
bool BaseInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
    return data.used();
}

bool BaseInputModule::SendMoveEventToSelectedObject(const Vector2& move) {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    // With the dead zone of 0.6, a move of (0.4, 0.4) gives 0.32 < 0.36 and is dropped, while (0,
    // 1) is sent as Up.
    AxisEventData& data = GetAxisEventData(move.x, move.y, 0.6f);
    if (data.moveDir == MoveDirection::None) return false;
    ExecuteEvents::Execute(selected, data, ExecuteEvents::moveHandler);
    return data.used();
}

bool BaseInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::submitHandler);
    return data.used();
}

// Reuses one record, remade when the event system differs from the one it was built with. The next
// call overwrites the returned record, so it must not be kept.
AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    if (!m_AxisEventData || m_AxisEventData->eventSystem() != eventSystem())
        m_AxisEventData = std::make_unique<AxisEventData>(eventSystem());
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = Vector2(x, y);
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return *m_AxisEventData;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!m_BaseEventData || m_BaseEventData->eventSystem() != eventSystem())
        m_BaseEventData = std::make_unique<BaseEventData>(eventSystem());
    // Without this, a used mark left by an earlier update or submit event would be reported as the
    // answer to the next one.
    m_BaseEventData->Reset();
    return *m_BaseEventData;
}

}  // namespace Engine
