#pragma once
// The two views a world-space pane must show in, for the apps tests that
// press what the screen shows: a headset's user seated away from the world's
// origin, as on a lounge's seat, facing the world's forward (whatever stands
// at the origin is behind him), and the phone's single view from its own
// camera.
//
//   for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
//       SCOPED_TRACE(view.name);
//       SessionApp& m = AddApp(view.app(), view.Options());
//       m.Do([&] { view.Seat(); /* open the pane */ });

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "support/SessionApp.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "xr/head/Head.h"

namespace ZorvikTest {

struct InView {
    const char* name;
    bool headset;
    // Degrees the headset's user is turned from the world's forward, about
    // the vertical, on his seat.
    float yaw_deg = 0;

    // The app's name in this view.
    const char* app() const { return headset ? "Hal" : "Pia"; }
    // o on this view's device, talking: a headset, or the phone's camera rig.
    SessionAppOptions Options(SessionAppOptions o = {}) const {
        o.talk = true;
        o.headset = headset;
        o.cameraRig = !headset;
        return o;
    }
    // Inside the app: its own body where this view's user sits.
    void Seat() const {
        ASSERT_TRUE(Zorvik::Head::exists() && Zorvik::Head::instance()->Body());
        if (!headset) return;
        Engine::Transform* body = Zorvik::Head::instance()->Body();
        body->SetPosition(Engine::Vector3(0, 0, 2.1f));
        if (yaw_deg != 0) body->SetRotation(Engine::Quaternion::Euler(0, yaw_deg, 0));
    }
};

inline constexpr InView kInViews[] = {{"a headset", true}, {"the phone's view", false}};

// The headset's user on the same seat turned away from the world's forward:
// facing back towards the origin, and a quarter turn to his left, for a pane
// that must turn to face him and not only stand before him.
inline constexpr InView kTurnedInViews[] = {{"a headset facing back", true, 180}, {"a headset turned a quarter", true, -90}};

// The bubble, with something to do, where the screen shows it to be pressed.
inline bool PressableInView(const Zorvik::BubbleNode2* bubble) {
    return bubble && bubble->GetAction() && Zorvik::LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), bubble);
}

// Where the bubble's round draws on the screen, for a failure's message.
inline std::string WhereDrawn(const Zorvik::BubbleNode2* bubble) {
    const Zorvik::Bubble2* round = bubble ? bubble->bubble.get() : nullptr;
    if (!round) return "no bubble";
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : back.items()) {
        if (!item.graphic || item.graphic->gameObject() != round->gameObject()) continue;
        const Engine::Rect& r = item.screenRect;
        return "at " + std::to_string(r.x) + ", " + std::to_string(r.y) + " size " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + (item.visible ? "" : ", hidden");
    }
    return "nowhere on the screen";
}

}  // namespace ZorvikTest
