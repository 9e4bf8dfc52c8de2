#pragma once
// An input module driven by code: tests (and tools) put the pointer at a
// screen point or along a world ray, press, release, submit, move and type,
// and the next Process sends the events the way a device's module would.
// Scene data names it "Engine.TestInputModule"; it goes on the event
// system's object.
//
// Each Process, in order: update-selected to the selected object (typed keys
// are handed out to it then); the pointer is cast and enter/exit sent for a
// change of the hovered object; a queued press (down, selection), drag while
// held (the pointer's move since the last frame is its delta), a queued
// release (up, click, drop, end drag); queued submits go up the hierarchy
// from the hovered object, or to the selected object when nothing is
// hovered; queued moves go to the selected object.

#include <deque>
#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/ui/BaseInputModule.h"

namespace Engine {

class TestInputModule : public Behaviour, public BaseInputModule {
public:
    TestInputModule() = default;
    ~TestInputModule() override;

    void SetPointerPosition(const Vector2& screenPosition);
    void SetPointerRay(const Ray& worldRay);

    void Press();
    void Release();
    // Press and release in the next frame.
    void Click();
    void Submit();
    void Move(const Vector2& direction);
    void Type(const std::string& utf8Text);
    void PressKey(KeyEvent::Key key);

    // Casts at once, without sending events; the object hit or null.
    GameObject* CastNow();
    // The hovered object of the last Process.
    GameObject* lookingAt() const;
    PointerEventData* pointerData() const { return m_pointer.get(); }
    // Objects that took the last Process's submits (null where none did).
    const std::vector<GameObject*>& lastSubmitHandlers() const { return m_submitHandlers; }

    void Process() override;
    bool IsPointerOverGameObject(int pointerId = -1) const override;
    bool PopKeyEvent(KeyEvent& keyEvent) override;
    void DeactivateModule() override;

private:
    PointerEventData& Pointer();

    std::unique_ptr<PointerEventData> m_pointer;
    Vector2 m_position;
    std::optional<Ray> m_ray;
    std::optional<Vector2> m_lastPosition;
    bool m_pressQueued = false;
    bool m_releaseQueued = false;
    bool m_held = false;
    int m_submits = 0;
    std::deque<Vector2> m_moves;
    std::deque<KeyEvent> m_keys;
    std::vector<GameObject*> m_submitHandlers;
};

}  // namespace Engine
