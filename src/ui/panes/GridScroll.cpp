// Grid: the scroll input of every frame (arrows, gaze, touch pad, swipe,
// axis), one scroll step and settling on a column.

#include <algorithm>
#include <cmath>

#include "foundation/DetectedDevice.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Grid.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"
#include "xr/input/ZorvikInput.h"

namespace Zorvik {

namespace {

// Up to this distance the gaze ray looks for the grid's surface.
constexpr float kGazeCastDistance = 1e20f;

bool SwipeActive() {
    return InputHandler::exists() && InputHandler::instance()->GetSwipeState() == InputHandler::SwipeState::Active;
}

bool ControllerSwipeActive() {
    return OrientationController::exists() &&
           OrientationController::instance()->GetSwipeState() == TouchSwipe::SwipeState::Active;
}

// The object is the arrow or lies below it.
bool IsOn(const Engine::GameObject* obj, const Engine::RectTransform* arrow) {
    if (!obj || !arrow) return false;
    // Climbing the parents lets a hit on a child of the arrow, at any depth, count as the arrow.
    for (const Engine::Transform* t = obj->transform(); t; t = t->parent())
        if (t == arrow->transform()) return true;
    return false;
}

Engine::GameObject* GazeObject() {
    return GazeInputModule::exists() ? GazeInputModule::instance()->lookingAt() : nullptr;
}

}  // namespace

// UpdateScroll takes the dead zone off again, so an arrow scrolls at the same rate whatever the
// dead zone is. With scrollVec.x 100 and a speed zone of 50, the rest gives 100 / 50 = 2, clamped
// to full speed.
Engine::Vector2 Grid::ArrowInput(float direction) const {
    return (scrollVec + Engine::Vector2(scrollDeadZone, scrollDeadZone)) * direction;
}

void Grid::manualScroll(const Engine::Vector2& input, bool swipe) {
    UpdateScroll(input, swipe);
    // Update reads this flag to skip its own settling for one frame, which would otherwise pull a
    // grid that is moved from outside back to its column.
    m_updated_maually = true;
}

// A swipe's input.x is a distance added to the scroll as it is; any other input.x sets a speed,
// and a zero one settles the grid. Positive x leads to later columns.
void Grid::UpdateScroll(const Engine::Vector2& input, bool swipe) {
    if (columns.empty()) return;
    const float old = scrollLeft;
    const float step = Step();
    // t is the share of full speed: with dead zone 0 and speed zone 50, an input of 30 gives 0.6.
    // Anything inside the dead zone gives 0 and so counts as no input.
    float t = std::clamp((std::fabs(input.x) - scrollDeadZone) / static_cast<float>(scrollSpeedZone), 0.0f, 1.0f);
    const float s = input.x >= 0 ? 1.0f : -1.0f;
    float next = old;
    float m = 0;
    const bool phoneView = ZorvikDynamicReality::isMagicWindow();
    BubbleNode2* gazed = BubbleGaze::LookingAt();

    if (swipe) {
        m_tapped = false;
        next = old + input.x;
        m = std::fabs(input.x);
    } else {
        // The gaze on a menu bubble beside the grid holds the grid still.
        if (!phoneView && !OrientationController::IsActive() && gazed && !gazed->isGridComponent) t = 0;
        if (t != 0) {
            // A slow scroll gives way to a bubble under the gaze, so that the bubble holds still
            // long enough to be dwelt on.
            if (t <= 0.4f && gazed) t = 0;
        }
        if (t != 0) {
            // At the end of the range nothing will move, so a dwell on a bubble there may go on.
            const bool atEnd = s > 0 ? scrollLeft >= static_cast<float>(maxScrollLeft)
                                     : scrollLeft <= static_cast<float>(minScrollLeft);
            // A fast scroll cancels a dwell selection under way.
            if (t > 0.4f && !atEnd) BubbleGaze::SetLookingAt(nullptr);
            // Squaring t keeps the start of the zone gentle: at t = 0.6 and scrollSpeed 180 the
            // grid moves 0.36 * 180 = 64.8 units a second.
            next = old + static_cast<float>(Engine::Time::deltaTime()) * s * t * t * static_cast<float>(scrollSpeed);
            m = t;
        } else {
            // A tap needs its own target: until the scroll is past half a step the nearest column
            // is still the old one, and settling there would undo the tap.
            const float target = m_tapped ? m_nearest : static_cast<float>(NearestColumn()) * step;
            // Each call covers 15% of what is left: with the target at 0, a scroll of 40 goes to
            // 34, then 28.9.
            next = old + (target - old) * 0.15f;
            m = 0;
        }
    }

    scrollLeft = std::clamp(next, static_cast<float>(minScrollLeft), static_cast<float>(maxScrollLeft));
    ShowArrows();
    if (std::fabs(old - scrollLeft) > 0.1f) {
        // m is the distance of a swipe, the speed share of a scroll and 0 while settling, so
        // settling never cancels a dwell.
        if (m > 0.1f && BubbleGaze::LookingAt()) BubbleGaze::SetLookingAt(nullptr);
        updateColumns(old - scrollLeft);
        return;
    }
    // Small moves still move the columns, so that they never drift from
    // where the scroll says they are.
    if (scrollLeft != m_nearest && std::fabs(scrollLeft - m_nearest) < 0.05f) {
        // Steps of 15% come ever closer without arriving, so the last 0.05 is taken at once.
        // Clearing m_tapped then hands settling back to the nearest column. This must come before
        // the move below, which carries the rounding over to the bubbles.
        Engine::Debug::Log("Rounding to nearest, end of scrolling");
        scrollLeft = m_nearest;
        m_tapped = false;
    }
    if (scrollLeft != old) updateColumns(old - scrollLeft);
}

// Eases by the same 15% as UpdateScroll but heeds neither input nor a tapped target. Once the
// scroll equals its column, next equals old and nothing more is done.
void Grid::snapToGrid() {
    if (columns.empty()) return;
    const float old = scrollLeft;
    const float next = scrollLeft + (static_cast<float>(NearestColumn()) * Step() - scrollLeft) * 0.15f;
    if (next == old) return;
    scrollLeft = std::clamp(next, static_cast<float>(minScrollLeft), static_cast<float>(maxScrollLeft));
    ShowArrows();
    updateColumns(old - scrollLeft);
}

// True when an arrow took this frame's input. The gaze is tried first, and only while gaze
// scrolling is off; after that the arrows are looked for under the pointer or the controller's
// reticle.
bool Grid::CheckArrowTouch() {
    const bool phoneView = ZorvikDynamicReality::isMagicWindow();
    const bool controller = OrientationController::IsActive();
    const float step = Step();
    // Taken before any scrolling below, so the targets one column away are counted from where the
    // frame began.
    const int r = NearestColumn();

    if (!phoneView && !controller && !m_gaze_can_scroll && !SwipeActive()) {
        Engine::GameObject* looked = GazeObject();
        if (IsOn(looked, leftArrow.get())) {
            UpdateScroll(ArrowInput(-1), false);
            m_nearest = static_cast<float>(r - 1) * step;
            return true;
        }
        if (IsOn(looked, rightArrow.get())) {
            UpdateScroll(ArrowInput(1), false);
            m_nearest = static_cast<float>(r + 1) * step;
            return true;
        }
        // GazeScroll does not run while gaze scrolling is off, so the settling it would do happens
        // here.
        UpdateScroll(Engine::Vector2(), false);
    }

    Engine::GraphicRaycaster* raycaster = sysRaycast.get();
    if (!raycaster || !(phoneView || OrientationController::exists()) ||
        (SwipeActive() && !DetectedDevice::SupportsMagicWindow)) {
        // Every way out without an arrow hit clears the timer, so that it measures only time spent
        // pressing an arrow.
        m_Taptimer = 0;
        return false;
    }
    Engine::Vector3 pointer;
    if (controller) {
        pointer = OrientationController::instance()->GetReticuleScreenPosition();
        // Spaces the steps made by pointing the controller at an arrow: each one resets the timer
        // and the next needs more than m_DDCDelayDuration.
        m_ddtimer += static_cast<float>(Engine::Time::unscaledDeltaTime());
    } else {
        pointer = ZorvikInput::mousePosition();
    }
    const bool held = ZorvikInput::GetMouseButton0();
    const bool released = ZorvikInput::GetMouseButtonUp0();
    // The frame of the release must pass too, since a short tap is recognised there. A controller
    // that is not swiping passes without a press, because pointing alone can step the grid.
    if (!(held || released || (controller && !ControllerSwipeActive()))) {
        m_Taptimer = 0;
        return false;
    }
    Engine::PointerEventData data(Engine::EventSystem::current());
    data.position = Engine::Vector2(pointer.x, pointer.y);
    m_arrowHits.clear();
    raycaster->Raycast(data, m_arrowHits);
    for (const Engine::RaycastResult& hit : m_arrowHits) {
        Engine::GameObject* obj = hit.gameObject.get();
        const float d = IsOn(obj, leftArrow.get()) ? -1.0f : IsOn(obj, rightArrow.get()) ? 1.0f : 0.0f;
        // Hits on other objects are passed over, so an arrow counts even when something else was
        // hit before it.
        if (d == 0) continue;
        if (InputHandler::exists()) InputHandler::instance()->ResetSwipeDetect();
        const bool selectDown = controller && OrientationController::instance()->SelectDown();
        if (held || selectDown) {
            // A hold scrolls on every frame while the timer grows. Released after 0.1 s it is
            // under m_MaxTapDuration and also steps one column; after 0.5 s it has only scrolled,
            // and the grid settles on the nearest column.
            m_Taptimer += static_cast<float>(Engine::Time::unscaledDeltaTime());
            UpdateScroll(ArrowInput(d), false);
            m_tapped = false;
        } else if (controller && m_ddtimer > m_DDCDelayDuration) {
            m_nearest = static_cast<float>(r + static_cast<int>(d)) * step;
            m_tapped = true;
            m_ddtimer = 0;
        } else if (released && m_Taptimer < m_MaxTapDuration) {
            m_nearest = static_cast<float>(r + static_cast<int>(d)) * step;
            m_tapped = true;
        }
        return true;
    }
    m_Taptimer = 0;
    return false;
}

void Grid::GazeScroll() {
    if (!Head::exists()) return;
    Engine::Transform* eye = Head::instance()->ActiveCameraTransform();
    Engine::Collider* surface = m_constrained_collider.get();
    const bool confined = surface != nullptr;
    // Without a confinement quad the whole menu surface steers the scroll, scaled by the menu's
    // size instead of a bubble's width.
    if (!surface && bubbles) surface = bubbles->mesh.get();
    if (!eye || !surface) return;
    Engine::RaycastHit hit;
    if (surface->isLive() && surface->Raycast(Engine::Ray(eye->position(), eye->forward()), hit, kGazeCastDistance)) {
        const Engine::Vector2 scale = confined ? Engine::Vector2(static_cast<float>(nodeWidth), static_cast<float>(nodeWidth))
                                               : Engine::Vector2(bubbles ? bubbles->uiWidth : 0, bubbles ? bubbles->uiHeight : 0);
        // Texture coordinates run from 0 to 1, so 0.5 is the middle and gives no scroll. On a quad
        // with nodeWidth 200, x = 0.55 gives 10, which is t = 0.2 with dead zone 0 and speed zone
        // 50.
        const Engine::Vector2 v((hit.textureCoord.x - 0.5f) * scale.x, (hit.textureCoord.y - 0.5f) * scale.y);
        UpdateScroll(v, false);
    } else if (confined) {
        // Looking off the quad ends the scroll and settles it. A miss of the menu's own collider
        // leaves the scroll where it is.
        snapToGrid();
    }
}

void Grid::PhoneViewScroll() {
    InputHandler* input = InputHandler::exists() ? InputHandler::instance() : nullptr;
    const float axis = DetectedDevice::SupportsMagicWindow ? Engine::Input::GetAxis("Horizontal") : 0.0f;
    if (DetectedDevice::isCardboard && input && input->GetSwipeState() == InputHandler::SwipeState::Active &&
        input->GetUIBelowClick()) {
        // Negated so that the content follows the finger: a delta of -30 adds 30 to the scroll and
        // brings later columns in. A confined grid moves a third as far.
        Engine::Vector2 delta = input->GetSwipeDeltaCurrent() * -1.0f;
        if (m_constrained_collider) delta = delta * (1.0f / 3.0f);
        UpdateScroll(delta, true);
    } else if (axis == 0) {
        // Settling here while the axis is held would pull back 15% of the
        // way each frame and hold the grid within a column of where it was.
        UpdateScroll(Engine::Vector2(), false);
    }
    if (DetectedDevice::SupportsMagicWindow) {
        // Only the sign of the axis counts; a slight push scrolls as fast as a full one.
        if (axis < 0)
            UpdateScroll(ArrowInput(-1), false);
        else if (axis > 0)
            UpdateScroll(ArrowInput(1), false);
        else
            UpdateScroll(Engine::Vector2(), false);
    }
}

void Grid::Update() {
    if (columns.empty() || !HasItems()) return;
    // Runs even when the grid cannot scroll, and its result decides below who else may move the
    // grid in this frame.
    const bool arrowActed = CheckArrowTouch();
    const bool phoneView = ZorvikDynamicReality::isMagicWindow();
    const bool controller = OrientationController::IsActive();
    if (IsScrollable()) {
        if (controller && !arrowActed && ControllerSwipeActive()) {
            const float dx = OrientationController::instance()->GetSwipeDeltaCurrent().x;
            const int r = NearestColumn();
            if (dx > DetectedDevice::PadSwipeDeadSpot) {
                // NearestColumn is read afresh each frame, so a lasting swipe runs on: with step
                // 100 the target is 100 until the scroll passes 50, then 200. UpdateScroll below
                // does the moving.
                m_nearest = static_cast<float>(r - 1) * Step();
                m_tapped = true;
            } else if (dx < -DetectedDevice::PadSwipeDeadSpot) {
                m_nearest = static_cast<float>(r + 1) * Step();
                m_tapped = true;
            }
        }
        // In the phone view an arrow press keeps PhoneViewScroll out for the frame, as its
        // settling would work against the press.
        if (!phoneView || arrowActed) {
            if (m_gaze_can_scroll && !phoneView && !controller)
                GazeScroll();
            else if (controller)
                UpdateScroll(Engine::Vector2(), false);
        } else {
            PhoneViewScroll();
        }
    } else if (!m_updated_maually && !arrowActed) {
        snapToGrid();
    }
    // Cleared last, so a manualScroll made between two updates is still seen by the later one.
    m_updated_maually = false;
}

}  // namespace Zorvik
