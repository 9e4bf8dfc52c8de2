/*
 * Turns gaze on two arrow bubbles into a changing value and reports it through a setter. Init
 * picks the indicator, places the arrows and makes the slider active; from then on Update does the
 * work each frame, calling MoveDown or MoveUp, then the setter, then the indicator. Destruction
 * takes two stages: OnBecomeDestroyed starts it, and Update destroys the object once the indicator
 * reports that it is done.
 */
#include "ui/panes/VRSlider.h"

#include <algorithm>

#include "foundation/DetectedDevice.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/SliderPips.h"
#include "ui/panes/SliderThumb.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VRSlider, "Zorvik.VRSlider");

namespace Zorvik {

// Registers the setup values; running state such as time, looking and curState stays out.
void VRSlider::RegisterFields(Engine::ComponentFields<VRSlider>& f) {
    f.Add("bubbleUI", &VRSlider::bubbleUI);
    f.Add("downButton", &VRSlider::downButton);
    f.Add("upButton", &VRSlider::upButton);
    f.Add("size", &VRSlider::size);
    f.Add("value", &VRSlider::value);
    f.Add("min", &VRSlider::min);
    f.Add("max", &VRSlider::max);
    f.Add("startRatePerSecond", &VRSlider::startRatePerSecond);
    f.Add("finalRatePerSecond", &VRSlider::finalRatePerSecond);
    f.Add("timeToFinalRate", &VRSlider::timeToFinalRate);
}

Engine::RectTransform* VRSlider::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

// A reversed range works too: min 100, max 0 and value 25 give -75 / -100 = 0.75. The result is
// not clamped, so a value outside the range gives one outside 0 to 1.
float VRSlider::Normalised() const {
    const float range = max - min;
    // A range of no width would divide by zero (and a NaN count of pips is undefined).
    if (!(range > 0) && !(range < 0)) return 0;
    const float v = (value - min) / range;
    // The comparison fails just for NaN, which becomes 0.
    return v == v ? v : 0;
}

void VRSlider::Init(float initialValue, Setter setter, bool pips) {
    gameObject()->SetActive(true);
    SliderIndicator* found = nullptr;
    if (pips)
        found = gameObject()->GetComponentInChildren<SliderPips>(true);
    else
        found = gameObject()->GetComponentInChildren<SliderThumb>(true);
    m_indicator = Engine::Ref<SliderIndicator>(found);
    if (found) found->SetActive(true);
    curState = State::active;
    // Stored as given, without the clamp of SetValue, so the caller must pass a value within the
    // range. The setter is not called for it.
    value = initialValue;
    valueSetter = std::move(setter);
    time = 0;
    Engine::Vector2 at;
    if (auto* rect = rectTransform()) at = rect->anchoredPosition();
    if (downButton) {
        // The arrows sit half the track length to either side: with size 360 and the slider at x
        // 0, at -180 and 180.
        downButton->InitIsolated(BubbleType::Tweak, Engine::Vector2(at.x - size / 2, at.y));
        downButton->continuous = true;
        downButton->SetLabelText("");
    }
    if (upButton) {
        upButton->InitIsolated(BubbleType::Tweak, Engine::Vector2(at.x + size / 2, at.y));
        upButton->continuous = true;
        upButton->SetLabelText("");
    }
    if (found) {
        found->Create(size);
        found->SetValue(Normalised());
    }
    transform()->SetLocalRotation(Engine::Quaternion::identity);
}

// The bounds are sorted first because std::clamp is undefined when the lower one exceeds the
// upper. The setter does not hear of this change, as Update compares values within its own frame;
// the indicator follows at the next Update.
void VRSlider::SetValue(float newValue) { value = std::clamp(newValue, std::min(min, max), std::max(min, max)); }

void VRSlider::SetThumbSize(float fraction) {
    if (m_indicator) m_indicator->SetThumbSize(fraction);
}

void VRSlider::Cleanup() {
    if (m_indicator) m_indicator->Cleanup();
}

// Each call advances the ramp, so call it once a frame. With rates 20 and 80 over 3 s, 1.5 s of
// gaze gives 20 + 0.5 * 60 = 50 per second.
float VRSlider::GetRate() {
    time = std::min(time + static_cast<float>(Engine::Time::deltaTime()), timeToFinalRate);
    // With no ramp time the final rate applies from the first frame, and the division by zero is
    // avoided.
    const float ramp = timeToFinalRate > 0 ? time / timeToFinalRate : 1.0f;
    return startRatePerSecond + ramp * (finalRatePerSecond - startRatePerSecond);
}

void VRSlider::MoveDown() {
    looking = true;
    const float step = GetRate() * static_cast<float>(Engine::Time::deltaTime());
    deltaValue = -step;
    value -= step;
    if (value <= min) {
        // At rate 20 a 0.05 s frame steps by 1, so 0.4 with min 0 would become -0.6 and is held at
        // 0. Clearing looking reports the move as finished, while deltaValue keeps the full step
        // of -1.
        value = min;
        looking = false;
    }
}

void VRSlider::MoveUp() {
    looking = true;
    const float step = GetRate() * static_cast<float>(Engine::Time::deltaTime());
    deltaValue = step;
    value += step;
    if (value >= max) {
        value = max;
        looking = false;
    }
}

void VRSlider::OnBecomeDestroyed() {
    // A repeated call must not start the indicator's and arrows' destruction again.
    if (curState == State::destroying) return;
    if (m_indicator) m_indicator->OnBecomeDestroyed();
    if (downButton) downButton->OnBecomeDestroyed();
    if (upButton) upButton->OnBecomeDestroyed();
    if (bubbleUI) bubbleUI->RemoveWidget(this);
    // Drops the setter and whatever it holds at once, since the slider lives on for some frames
    // while the indicator finishes.
    valueSetter = nullptr;
    curState = State::destroying;
}

void VRSlider::Update() {
    if constexpr (DetectedDevice::isOculusRift) {
        if (ZorvikDynamicReality::isMagicWindow() && !ZorvikInput::GetButtonFire1()) {
            BubbleNode2* gazed = BubbleGaze::LookingAt();
            // Clears the gaze before it is read again below, so in this mode an arrow moves the
            // value only while Fire1 is held. Gaze on other bubbles is left alone.
            if (gazed && (gazed == downButton.get() || gazed == upButton.get())) BubbleGaze::SetLookingAt(nullptr);
        }
    }
    if (curState == State::destroying) {
        if (!m_indicator || m_indicator->destructionComplete()) {
            if (valueSetter) valueSetter(this, value, true);
            // The pips go back to their pools before the slider's object goes.
            Cleanup();
            Engine::Object::Destroy(gameObject());
            // Keeps later updates from destroying the object a second time.
            curState = State::inactive;
        }
    } else if (curState == State::active) {
        const float before = value;
        const bool wasLooking = looking;
        BubbleNode2* gazed = BubbleGaze::LookingAt();
        if (gazed && gazed == downButton.get()) {
            MoveDown();
        } else if (gazed && gazed == upButton.get()) {
            MoveUp();
        } else {
            // The ramp restarts once the gaze is on neither arrow; going straight from one arrow
            // to the other keeps the speed reached.
            time = 0;
            looking = false;
            deltaValue = 0;
        }
        // The change of looking matters as well as the value: when the gaze leaves, the value
        // stands still, yet the setter needs one last call with finished true. Resting on an arrow
        // at the end of the range changes neither, so no calls follow.
        if (valueSetter && (value != before || looking != wasLooking)) valueSetter(this, value, !looking);
    }
    if (m_indicator) m_indicator->SetValue(Normalised());
}

}  // namespace Zorvik
