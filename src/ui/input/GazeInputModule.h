#pragma once
// The pointer of the world-space UI, the input module the event system runs
// each frame: in stereo the pointer is the view centre, in the phone view and
// AR the point where the finger touched (held until the press ends). It casts
// the UI ray there, sends enter and exit, submit, select and axis events, and
// publishes what lies under the pointer (lookingAt, distance) for the bubbles,
// grids and gesture reader.
//
// A submit (the pointer's click) only raises `submitted`: the primary button
// or the submit key, GazeTimer and TwistSelect raise it; the next Process
// carries it out.
// While the interaction controller's input count is above 0 nothing is sent,
// the look data is forgotten and a pending submit stays pending.
//
// `instance()` is the module of the running runtime (the one that woke
// first); disabling the component stops gaze selection.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/BaseInputModule.h"

namespace Engine {
class Camera;
class GameObject;
class PointerEventData;
}  // namespace Engine

namespace Zorvik {

class GazeInputModule : public Singleton<GazeInputModule>, public Engine::BaseInputModule {
public:
    GazeInputModule();
    ~GazeInputModule() override;

    // The keyboard key that submits, as the primary button does.
    Engine::KeyCode submitKeyCode = Engine::KeyCode::Space;
    std::string controlAxisName = "Horizontal";
    bool useSmoothAxis = true;
    float smoothAxisMultiplier = 0.01f;
    float steppedAxisStepsPerSecond = 10;
    bool overrideGazePointer = false;
    Engine::Vector2 overridePos;
    Engine::Ref<Engine::Camera> overrideCam;
    float actualHitDistance = 0;
    bool useSelectColor = true;
    Engine::Color selectColor{0, 0, 1, 1};
    Engine::Color currentSelectedNormalColor;
    Engine::Color currentSelectedHighlightedColor;
    float nextAxisActionTime = 0;
    bool submitted = false;
    float pointerx = -737;
    float pointery = -737;

    // The object under the pointer; none without look data.
    Engine::GameObject* lookingAt() const;
    // The hit's distance while the look data holds a valid hit.
    std::optional<float> distance() const;
    // Casts at a screen point at once (the gesture reader's touches).
    Engine::PointerEventData* CheckForObjectAtPosition(float x, float y);
    // Casts at once at the touch and pointer input's position.
    void GetLookPointerEventDataNow();
    void OverrideGazePointer(bool on, const Engine::Vector2& screenPosition);
    void OverrideGazePointer(bool on, const Engine::Vector2& screenPosition, Engine::Camera* camera);
    void TriggerSubmit() { submitted = true; }
    void nullifyLookData();
    bool Touched() const { return touched; }
    void SetTouched(bool value) { touched = value; }
    bool guiRaycastHit() const { return m_guiRaycastHit; }
    bool buttonUsed() const { return m_buttonUsed; }
    bool controlAxisUsed() const { return m_controlAxisUsed; }
    Engine::PointerEventData* lookData() const { return m_lookData.get(); }

    // The touch-down point and the primary button's submits.
    void Update() override;
    void Process() override;

private:
    Engine::Vector2 PointerPosition() const;
    void Cast(const Engine::Vector2& position);
    void HandleSubmit();
    void HandleAxis();
    void Select(Engine::GameObject* go);
    void ClearSelection();

    std::unique_ptr<Engine::PointerEventData> m_lookData;
    Engine::Ref<Engine::GameObject> m_tinted;
    bool touched = false;
    bool m_guiRaycastHit = false;
    bool m_buttonUsed = false;
    bool m_controlAxisUsed = false;
};

}  // namespace Zorvik
