/*
 * Queues scripted input and plays it out in Process. The setters and queueing calls only record
 * what is wanted; one PointerEventData carries hover and press state from frame to frame. CastNow
 * is used both by Process and by callers who want a hit without events.
 */
#include "platform/ui/TestInputModule.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Utf8.h"

ZORVIK_REGISTER_COMPONENT(Engine::TestInputModule, "Engine.TestInputModule");

namespace Engine {

TestInputModule::~TestInputModule() = default;

PointerEventData& TestInputModule::Pointer() {
    // Made again when the event system it was made for is not the one on the object now.
    if (!m_pointer || m_pointer->eventSystem() != eventSystem()) m_pointer = std::make_unique<PointerEventData>(eventSystem());
    return *m_pointer;
}

void TestInputModule::SetPointerPosition(const Vector2& screenPosition) {
    m_position = screenPosition;
    // A ray is passed along with the position whenever set, so it is dropped for the screen point
    // to count.
    m_ray.reset();
}

void TestInputModule::SetPointerRay(const Ray& worldRay) { m_ray = worldRay; }

void TestInputModule::Press() { m_pressQueued = true; }
void TestInputModule::Release() { m_releaseQueued = true; }
void TestInputModule::Click() { m_pressQueued = m_releaseQueued = true; }
void TestInputModule::Submit() { ++m_submits; }
void TestInputModule::Move(const Vector2& direction) { m_moves.push_back(direction); }

void TestInputModule::Type(const std::string& utf8Text) {
    // One key event for each decoded character, not for each byte.
    for (char32_t c : Utf8::Decode(utf8Text)) m_keys.push_back({KeyEvent::Key::None, c});
}

void TestInputModule::PressKey(KeyEvent::Key key) { m_keys.push_back({key, 0}); }

bool TestInputModule::PopKeyEvent(KeyEvent& keyEvent) {
    if (m_keys.empty()) return false;
    keyEvent = m_keys.front();
    m_keys.pop_front();
    return true;
}

GameObject* TestInputModule::CastNow() {
    PointerEventData& p = Pointer();
    p.position = m_position;
    p.worldRay = m_ray;
    return CastPointer(p);
}

GameObject* TestInputModule::lookingAt() const { return m_pointer ? m_pointer->pointerEnter.get() : nullptr; }

bool TestInputModule::IsPointerOverGameObject(int pointerId) const {
    if (!m_pointer || (pointerId != -1 && pointerId != m_pointer->pointerId)) return false;
    return m_pointer->pointerEnter.get() != nullptr;
}

void TestInputModule::DeactivateModule() {
    // Sends the exit for whatever is hovered, so nothing stays highlighted once the module stops.
    if (m_pointer) HandlePointerExitAndEnter(*m_pointer, nullptr);
}

void TestInputModule::Process() {
    m_submitHandlers.clear();
    // Must run before the keys are cleared, as the selected object reads them through PopKeyEvent
    // during this call.
    SendUpdateEventToSelectedObject();
    // Keys nobody read this frame are dropped, as a keyboard's would be.
    m_keys.clear();

    PointerEventData& p = Pointer();
    p.Reset();
    // The first frame has no earlier position and gives zero; going from (10, 5) to (14, 5) gives
    // (4, 0).
    p.delta = m_lastPosition ? m_position - *m_lastPosition : Vector2::zero;
    m_lastPosition = m_position;
    GameObject* over = CastNow();
    HandlePointerExitAndEnter(p, over);

    if (m_pressQueued) {
        m_pressQueued = false;
        m_held = true;
        ProcessPress(p);
    }
    // Runs in the frame of the press too, so a Click goes through press, drag and release in one
    // Process.
    if (m_held) ProcessDrag(p);
    if (m_releaseQueued) {
        m_releaseQueued = false;
        // A release with nothing held is used up without sending anything.
        if (m_held) ProcessRelease(p);
        m_held = false;
    }

    for (; m_submits > 0; --m_submits) {
        BaseEventData& data = GetBaseEventData();
        GameObject* from = p.pointerEnter.get();
        EventSystem* es = eventSystem();
        if (!from && es) from = es->currentSelectedGameObject();
        // One entry for each submit, null included, so the results match the submits in order.
        m_submitHandlers.push_back(from ? ExecuteEvents::ExecuteHierarchy(from, data, ExecuteEvents::submitHandler)
                                        : nullptr);
    }
    while (!m_moves.empty()) {
        const Vector2 move = m_moves.front();
        // Taken off before sending, so a move queued by a handler joins the end and is still sent
        // in this loop.
        m_moves.pop_front();
        SendMoveEventToSelectedObject(move);
    }
}

}  // namespace Engine
