/*
 * Turns the buttons, stick and resting fingers of two hand inputs into gesture names for the local
 * avatar. Update sends one name per hand to AvatarGestures, provided that its mode is Tracked and
 * Initialise has supplied both inputs. The gestures reference follows the LocalAvatarChanged event
 * while the component is enabled, and Update looks it up again when it is missing.
 */
#include "avatar/live/GestureMapper.h"

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/IGestureInput.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GestureMapper, "Zorvik.GestureMapper");

namespace Zorvik {

void GestureMapper::Initialise(IGestureInput* left, IGestureInput* right) {
    m_left_gesture_input = left;
    m_right_gesture_input = right;
}

void GestureMapper::TryGetLocalGestures() {
    // Gestures of another type make the cast give null, which counts as having none, so Update
    // tries again on its next run.
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance())
        m_local_gestures = Engine::Ref<AvatarGestures>(dynamic_cast<AvatarGestures*>(avatar->GetAvatarGestures()));
}

void GestureMapper::OnLocalAvatarChanged(const void*, ZorvikAvatar::LocalAvatarChanged& e) {
    if (e.m_avatar.get())
        TryGetLocalGestures();
    else
        m_local_gestures = nullptr;
}

void GestureMapper::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &GestureMapper::OnLocalAvatarChanged));
}

void GestureMapper::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &GestureMapper::OnLocalAvatarChanged));
}

void GestureMapper::Update() {
    // Covers an avatar that was already there before this component began to listen.
    if (!m_local_gestures.get()) TryGetLocalGestures();
    AvatarGestures* gestures = m_local_gestures.get();
    // Without both inputs there is nothing to map.
    if (gestures && gestures->GesturesMode() == AvatarGestures::Mode::Tracked && m_left_gesture_input &&
        m_right_gesture_input) {
        m_l_target_type = InputStateToTrackedGesture(*m_left_gesture_input, false, m_l_pointing);
        gestures->setNextTrackedGesture(IKNode::Left_Hand, m_l_target_type);
        m_r_target_type = InputStateToTrackedGesture(*m_right_gesture_input, true, m_r_pointing);
        gestures->setNextTrackedGesture(IKNode::Right_Hand, m_r_target_type);
        return;
    }
    // Clears the flags when mapping stops, so that a hand does not go on counting as pointing.
    m_l_pointing = m_r_pointing = false;
}

std::string GestureMapper::InputStateToTrackedGesture(const IGestureInput& input, bool mirror_x, bool& pointing) {
    pointing = false;
    const bool b1 = input.Button1(), b2 = input.Button2(), trigger = input.Trigger(), grip = input.Grip();
    const bool button = b1 || b2;
    const Engine::Vector2 axis = input.Axis();
    // Mirroring lets both hands share one table: -0.8 on the right hand becomes 0.8 and reads as
    // outward, as 0.8 does on the left.
    const float x = mirror_x ? -axis.x : axis.x;
    // The directions can overlap, so the order of the tests below matters: a left stick at (0.7,
    // 0.7) is both up and outward, and with nothing pressed up wins and gives FlatHand.
    const bool up = axis.y > 0.66f, down = axis.y < -0.66f, outward = x > 0.66f, inward = x < -0.66f;

    if (!button && !trigger && !grip) {
        if (up) return "FlatHand";
        if (down) return "ClawHand";
        if (outward) return "Spock";
        if (inward) return "FlatHandSpreadFingers";
        return "RelaxedOpenPalm";
    }
    // Has to come before the next case, which would otherwise take a grip whose trigger is rested
    // on but not pressed and could report it as pointing.
    if (grip && input.TriggerResting() && !button) return input.ThumbResting() ? "Fist" : "Thumb";
    if (grip && !trigger && !button) {
        if (up) return "DevilHorns";
        if (down || outward) return "CrossedFingers";
        if (inward) return "Peace";
        // Reached only with the stick near its centre, and the one place that sets the flag.
        pointing = true;
        return input.ThumbResting() ? "Point" : "GunPoint";
    }
    if (trigger && !grip) {
        // Tested before b1, so holding both buttons gives Pinch.
        if (b2) return "Pinch";
        if (b1) return "OK";
        if (down) return "Heart";
        if (up) return "Phone";
    }
    // Catches the remaining mixes, such as grip with a button, or trigger alone with the stick
    // centred or sideways.
    return "RelaxedOpenPalm";
}

}  // namespace Zorvik
