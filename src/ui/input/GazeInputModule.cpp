/*
 * Turns the gaze or a screen touch into UI events. Update records touches and latches a submit
 * press; Process then casts from the current pointer position, sends enter and exit events, and
 * handles the pending submit and the control axis. The cast, submit and hit queries share one
 * event data object, which each cast resets and refills. Submit acts on the object under the
 * pointer, while the axis acts on the selected object. A selected control may be tinted, and its
 * own colours are kept until the selection is cleared.
 */
#include "ui/input/GazeInputModule.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/xr/XRDisplay.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "ui/input/InteractionController.h"
#include "ui/json/UIInterface.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GazeInputModule, "Zorvik.GazeInputModule",
                          Engine::Field("submitKeyCode", &Zorvik::GazeInputModule::submitKeyCode),
                          Engine::Field("controlAxisName", &Zorvik::GazeInputModule::controlAxisName),
                          Engine::Field("useSmoothAxis", &Zorvik::GazeInputModule::useSmoothAxis),
                          Engine::Field("smoothAxisMultiplier", &Zorvik::GazeInputModule::smoothAxisMultiplier),
                          Engine::Field("steppedAxisStepsPerSecond", &Zorvik::GazeInputModule::steppedAxisStepsPerSecond),
                          Engine::Field("useSelectColor", &Zorvik::GazeInputModule::useSelectColor),
                          Engine::Field("selectColor", &Zorvik::GazeInputModule::selectColor));

namespace Zorvik {

GazeInputModule::GazeInputModule() = default;
// Defined here, where PointerEventData is a complete type, as the smart pointer holding the look
// data needs that to delete it.
GazeInputModule::~GazeInputModule() = default;

// Null before the first cast, after nullifyLookData, and when the last cast hit nothing.
Engine::GameObject* GazeInputModule::lookingAt() const {
    return m_lookData ? m_lookData->pointerCurrentRaycast.gameObject.get() : nullptr;
}

// The stored distance is not reset by a miss and still holds that of an earlier hit, so the
// current hit has to be valid before it is reported.
std::optional<float> GazeInputModule::distance() const {
    if (m_lookData && m_lookData->pointerCurrentRaycast.isValid()) return actualHitDistance;
    return std::nullopt;
}

// Clears any camera left by the other overload, so casts go through the main camera again.
void GazeInputModule::OverrideGazePointer(bool on, const Engine::Vector2& screenPosition) {
    overrideGazePointer = on;
    overridePos = screenPosition;
    overrideCam = {};
}

// The camera matters only while the override is on, a main camera exists and the app is not in
// magic window mode; otherwise Cast uses the main camera as it stands.
void GazeInputModule::OverrideGazePointer(bool on, const Engine::Vector2& screenPosition, Engine::Camera* camera) {
    overrideGazePointer = on;
    overridePos = screenPosition;
    overrideCam = Engine::Ref<Engine::Camera>(camera);
}

void GazeInputModule::nullifyLookData() { m_lookData.reset(); }

// An override wins over everything. Next comes the headset's fixed centre, and only in magic
// window mode the last touch, with (0, 0) when nothing is pressed.
Engine::Vector2 GazeInputModule::PointerPosition() const {
    if (overrideGazePointer) return overridePos;
    if (!ZorvikDynamicReality::isMagicWindow()) {
        // A headset is always connected in this build: the eye texture's centre.
        return Engine::Vector2(static_cast<float>(Engine::XRDisplay::eyeTextureWidth() / 2),
                               static_cast<float>(Engine::XRDisplay::eyeTextureHeight() / 2));
    }
    if (touched) return Engine::Vector2(pointerx, pointery);
    return Engine::Vector2(0, 0);
}

// The result belongs to this module and is the same object Process uses: the next cast overwrites
// it, and nullifyLookData destroys it. Read what you need at once.
Engine::PointerEventData* GazeInputModule::CheckForObjectAtPosition(float x, float y) {
    Cast(Engine::Vector2(x, y));
    return m_lookData.get();
}

// Casts from the mouse position straight away, passing by PointerPosition and with it the touch
// state.
void GazeInputModule::GetLookPointerEventDataNow() {
    const Engine::Vector3 p = ZorvikInput::mousePosition();
    Cast(Engine::Vector2(p.x, p.y));
}

void GazeInputModule::Cast(const Engine::Vector2& position) {
    // Event data is bound to its event system, so it is made anew when that changes and reused
    // otherwise.
    if (!m_lookData || m_lookData->eventSystem() != eventSystem())
        m_lookData = std::make_unique<Engine::PointerEventData>(eventSystem());
    Engine::PointerEventData& data = *m_lookData;
    data.Reset();
    data.delta = Engine::Vector2(0, 0);
    data.scrollDelta = Engine::Vector2(0, 0);
    data.position = position;

    Engine::Camera* main = Engine::Camera::main();
    Engine::Camera* cam = overrideCam.get();
    if (overrideGazePointer && cam && main && !ZorvikDynamicReality::isMagicWindow()) {
        // The UI belongs to another camera: look through it for this cast.
        Engine::Transform* mt = main->transform();
        const Engine::Vector3 oldPos = mt->position();
        const Engine::Quaternion oldRot = mt->rotation();
        Engine::Transform* ct = cam->transform();
        // The main camera is borrowed for the cast, placed 0.5 units behind the override camera
        // and facing the same way.
        mt->SetPositionAndRotation(ct->position() - ct->forward() * 0.5f, ct->rotation());
        data.position = overridePos;
        if (CastPointer(data)) {
            const Engine::RaycastResult& hit = data.pointerCurrentRaycast;
            const Engine::Ray ray = main->ScreenPointToRay(
                Engine::Vector3(hit.screenPosition.x, hit.screenPosition.y, 0));
            const Engine::Vector3 world = ray.GetPoint(hit.distance + main->nearClipPlane);
            // Measured from the override camera, not from the main camera behind it: a point 3
            // units straight ahead of the moved camera counts as 2.5.
            actualHitDistance = (world - ct->position()).magnitude();
        }
        // Runs on a hit and on a miss alike. An early return added above would leave the main
        // camera displaced.
        mt->SetPositionAndRotation(oldPos, oldRot);
    } else if (CastPointer(data)) {
        actualHitDistance = data.pointerCurrentRaycast.distance;
    }
    m_guiRaycastHit = static_cast<bool>(data.pointerCurrentRaycast.gameObject);
    // JSON-declared UIs focus and dwell on what the gaze hits.
    if (m_guiRaycastHit && UIInterface::exists())
        UIInterface::instance()->SetGaze(data.pointerCurrentRaycast.gameObject.get());
    m_RaycastResultCache.clear();
}

void GazeInputModule::Update() {
    if (!!ZorvikDynamicReality::isMagicWindow()) {
        for (const Engine::Touch& t : ZorvikInput::touches()) {
            // Only the start of a touch moves the pointer, not a dragging finger. If several
            // touches begin together, the last one in the list wins.
            if (t.phase != Engine::TouchPhase::Began) continue;
            pointerx = t.position.x;
            pointery = t.position.y;
            touched = true;
        }
        if (ZorvikInput::GetButtonDownFire1()) {
            const Engine::Vector3 p = ZorvikInput::mousePosition();
            pointerx = p.x;
            pointery = p.y;
            touched = true;
        }
        if (ZorvikInput::GetButtonUpFire1()) {
            touched = false;
            pointerx = 0;
            pointery = 0;
        }
    }
    // The press is latched until HandleSubmit takes it, so one that comes between two Process
    // calls is not lost, and several before the next call count as one.
    if (!submitted && (ZorvikInput::GetButtonDownFire1() || Engine::Input::GetKeyDown(submitKeyCode))) submitted = true;
}

// The order matters: the cast creates the look data if needed, which the line after it
// dereferences, and submit must see the fresh hit. Disabled input drops the look data, so
// lookingAt and distance report nothing.
void GazeInputModule::Process() {
    if (InteractionController::inputDisabled()) {
        nullifyLookData();
        return;
    }
    SendUpdateEventToSelectedObject();
    Cast(PointerPosition());
    HandlePointerExitAndEnter(*m_lookData, lookingAt());
    HandleSubmit();
    HandleAxis();
}

void GazeInputModule::HandleSubmit() {
    m_buttonUsed = false;
    if (!submitted) return;
    submitted = false;
    // Comes before the hit test, so a press on empty space also deselects.
    ClearSelection();
    Engine::GameObject* hit = lookingAt();
    if (!hit) return;
    Engine::PointerEventData& data = *m_lookData;
    // Submit is offered up the hierarchy first, and select only if nobody took it. An object that
    // took submit is selected only when it holds an InputField; one that took select is always
    // selected.
    Engine::GameObject* handler = Engine::ExecuteEvents::ExecuteHierarchy(hit, data, Engine::ExecuteEvents::submitHandler);
    if (!handler) {
        handler = Engine::ExecuteEvents::ExecuteHierarchy(hit, data, Engine::ExecuteEvents::selectHandler);
        if (handler) Select(handler);
    } else if (handler->GetComponent<Engine::InputField>()) {
        Select(handler);
    }
    m_buttonUsed = handler != nullptr;
}

// Works on the selected object, wherever the pointer is. Smooth mode changes a slider or scrollbar
// directly; stepped mode sends move events at a limited rate.
void GazeInputModule::HandleAxis() {
    m_controlAxisUsed = false;
    Engine::EventSystem* es = eventSystem();
    Engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    // An axis the input does not have switches axis handling off, like none.
    if (!selected || controlAxisName.empty() || !Engine::Input::IsAxisName(controlAxisName)) return;
    const float axis = Engine::Input::GetAxis(controlAxisName);
    // A small dead zone: 0.01 counts as rest, while -0.02 acts.
    if (std::fabs(axis) <= 0.01f) return;
    // The change is applied once per call: axis 0.5 with a multiplier of 0.01 moves the value by
    // 0.005. An object with both controls moves its slider only.
    if (useSmoothAxis) {
        if (auto* slider = selected->GetComponent<Engine::Slider>())
            slider->SetValue(slider->value() + axis * smoothAxisMultiplier);
        else if (auto* bar = selected->GetComponent<Engine::Scrollbar>())
            bar->SetValue(bar->value() + axis * smoothAxisMultiplier);
        m_controlAxisUsed = true;
        return;
    }
    // The axis counts as used between steps too, and is given up only when a step finds no move
    // handler on the selected object.
    m_controlAxisUsed = true;
    const float now = static_cast<float>(Engine::Time::unscaledTime());
    if (now > nextAxisActionTime) {
        // At 10 steps per second, a step at time 2.0 blocks the next until after 2.1. The rate
        // must be above zero. Unscaled time keeps the steps going when game time is slowed or
        // paused.
        nextAxisActionTime = now + 1.0f / steppedAxisStepsPerSecond;
        Engine::AxisEventData& move = GetAxisEventData(axis, 0, 0);
        if (!Engine::ExecuteEvents::Execute(selected, move, Engine::ExecuteEvents::moveHandler)) m_controlAxisUsed = false;
    }
}

void GazeInputModule::Select(Engine::GameObject* go) {
    // Must come first: there is room for one pair of saved colours, so the previous control has to
    // get its own back before they are overwritten below.
    ClearSelection();
    if (useSelectColor) {
        if (auto* control = go->GetComponent<Engine::Selectable>()) {
            Engine::ColorBlock colours = control->colors();
            currentSelectedNormalColor = colours.normalColor;
            currentSelectedHighlightedColor = colours.highlightedColor;
            colours.normalColor = selectColor;
            colours.highlightedColor = selectColor;
            control->SetColors(colours);
            // Records whose colours are saved, and is set only when a tint was really applied.
            m_tinted = Engine::Ref<Engine::GameObject>(go);
        }
    }
    if (Engine::EventSystem* es = eventSystem()) es->SetSelectedGameObject(go);
}

void GazeInputModule::ClearSelection() {
    Engine::EventSystem* es = eventSystem();
    Engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    // Only the colours this module changed go back.
    if (m_tinted.get() == selected) {
        if (auto* control = selected->GetComponent<Engine::Selectable>()) {
            Engine::ColorBlock colours = control->colors();
            colours.normalColor = currentSelectedNormalColor;
            colours.highlightedColor = currentSelectedHighlightedColor;
            control->SetColors(colours);
        }
    }
    // Forgotten even when another object was selected, so that the saved colours cannot later be
    // put on a control that has since changed.
    m_tinted = {};
    es->SetSelectedGameObject(nullptr);
}

}  // namespace Zorvik
