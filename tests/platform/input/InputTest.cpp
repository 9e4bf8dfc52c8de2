/*
 * Plays the part of the input device and checks what Input then reports. Tests change state
 * through InputDevice::Instance(), run StepFrames(1) so that a frame picks the change up, and read
 * it back through Input; the compass test alone reads without stepping. The order of those calls
 * matters, because a device change stays invisible to Input until the next frame starts. Expected
 * values are therefore listed one entry per frame or step, and an extra or missing step shifts the
 * whole list.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Compass.h"
#include "platform/input/InputDevice.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Input;
using Engine::InputDevice;
using Engine::TouchPhase;
using Engine::Vector2;

// What Update saw of the input, one line per frame.
class InputProbe : public Engine::Behaviour {
public:
    std::vector<std::string> seen;
    void Update() override {
        std::string line;
        // A letter appears only when its flag is set. "Tap:dh" is the first frame of a press,
        // "Tap:h" a later frame of the same press, and "Tap:u" the release frame, in which the
        // button no longer counts as held.
        for (const char* b : {"Tap", "Fire1"}) {
            line += std::string(b) + ":" + (Input::GetButtonDown(b) ? "d" : "") + (Input::GetButton(b) ? "h" : "") +
                    (Input::GetButtonUp(b) ? "u" : "") + " ";
        }
        line += std::string("M0:") + (Input::GetMouseButtonDown(0) ? "d" : "") + (Input::GetMouseButton(0) ? "h" : "") +
                (Input::GetMouseButtonUp(0) ? "u" : "");
        // The cast drops the decimals, so an axis value of 3 is written as "X=3" and not
        // "X=3.000000".
        line += " X=" + std::to_string(static_cast<int>(Input::GetAxis("Mouse X")));
        seen.push_back(line);
    }
};

TEST(Input, ButtonsPointerAndAxesGiveEdgesOncePerFrameFromWhatTheDeviceHeld) {
    ZorvikTest::RuntimeHarness h;
    auto* probe = Engine::GameObject::Create("Probe")->AddComponent<InputProbe>();
    auto& device = InputDevice::Instance();
    // An idle frame first: it supplies the first expected line, with no letters and X=0, before
    // anything is pressed.
    h.StepFrames(1);
    device.SetButton("Tap", true);
    device.SetMouseButton(0, true);
    // Set once and never reset here, yet the expected lines go from X=3 back to X=0: an axis value
    // lasts for one frame, while buttons stay held until they are released.
    device.SetAxis("Mouse X", 3);
    h.StepFrames(1);
    device.SetButton("Fire1", true);
    h.StepFrames(1);
    device.SetButton("Tap", false);
    device.SetButton("Fire1", false);
    device.SetMouseButton(0, false);
    h.StepFrames(1);
    // Pressed and released between two frames: the frame sees neither.
    device.SetButton("Tap", true);
    // Buttons are judged by their state when the frame starts, so a press undone in time leaves no
    // trace. A touch that is just as short is reported, as the finger test below shows.
    device.SetButton("Tap", false);
    h.StepFrames(1);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{
                               "Tap: Fire1: M0: X=0",
                               "Tap:dh Fire1: M0:dh X=3",
                               "Tap:h Fire1:dh M0:h X=0",
                               "Tap:u Fire1:u M0:u X=0",
                               "Tap: Fire1: M0: X=0",
                           }));
    device.SetMousePosition(Engine::Vector3(10, 20, 0));
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3::zero);  // until the next frame starts
    h.StepFrames(1);
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(10, 20, 0));

    // Reading or setting an undefined name throws, so a misspelt button can't pass for one that is
    // never pressed. A mouse button number outside the range gives out_of_range instead.
    EXPECT_THROW(Input::GetButton("Jump2"), std::invalid_argument);
    EXPECT_THROW(Input::GetAxis("Mouse Z"), std::invalid_argument);
    EXPECT_THROW(device.SetButton("Tapp", true), std::invalid_argument);
    EXPECT_THROW(Input::GetMouseButton(7), std::out_of_range);
}

TEST(Input, FingersBeginMoveRestAndEndAcrossFrames) {
    ZorvikTest::RuntimeHarness h;
    auto& device = InputDevice::Instance();
    struct Step {
        std::function<void()> act;
        std::vector<std::tuple<int, TouchPhase, Vector2, Vector2>> touches;  // id, phase, position, delta
    };
    // The steps share one device, so each starts from the fingers the previous one left down. The
    // delta is the movement since the last frame: from (100, 200) to (130, 190) gives (30, -10),
    // and a finger that doesn't move becomes Stationary with a zero delta.
    const std::vector<Step> steps = {
        {[&] { device.TouchDown(4, {100, 200}); }, {{4, TouchPhase::Began, {100, 200}, {0, 0}}}},
        {[&] { device.TouchMove(4, {130, 190}); }, {{4, TouchPhase::Moved, {130, 190}, {30, -10}}}},
        {[&] { device.TouchDown(7, {5, 5}); },
         {{4, TouchPhase::Stationary, {130, 190}, {0, 0}}, {7, TouchPhase::Began, {5, 5}, {0, 0}}}},
        {[&] {
             // A lifted or cancelled finger is still listed for one frame, at its last position,
             // so this step expects two touches and the idle step after it none.
             device.TouchUp(4);
             device.TouchCancel(7);
         },
         {{4, TouchPhase::Ended, {130, 190}, {0, 0}}, {7, TouchPhase::Canceled, {5, 5}, {0, 0}}}},
        {[] {}, {}},
        // Down and up before a frame: began, then ended.
        {[&] {
             // Began and Ended can't share a frame, so the end is held back and shows up in the
             // next step, which does nothing itself.
             device.TouchDown(1, {50, 60});
             device.TouchUp(1);
         },
         {{1, TouchPhase::Began, {50, 60}, {0, 0}}}},
        {[] {}, {{1, TouchPhase::Ended, {50, 60}, {0, 0}}}},
        {[&] { device.TouchMove(1, {0, 0}); }, {}},  // a lifted finger does not move
    };
    int n = 0;
    for (const auto& step : steps) {
        step.act();
        h.StepFrames(1);
        // Has to stop the test on a mismatch: GetTouch throws for an index past the count, which
        // would hide the step number printed here.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(step.touches.size())) << "step " << n;
        for (std::size_t i = 0; i < step.touches.size(); ++i) {
            const auto& [id, phase, position, delta] = step.touches[i];
            const Engine::Touch t = Input::GetTouch(static_cast<int>(i));
            EXPECT_EQ(t.fingerId, id) << "step " << n;
            EXPECT_EQ(t.phase, phase) << "step " << n << " finger " << id;
            EXPECT_EQ(t.position, position) << "step " << n;
            EXPECT_EQ(t.deltaPosition, delta) << "step " << n;
        }
        ++n;
    }
    // The last step left no touches, so even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST(Input, TheCompassReadsOnlyWhileItIsOn) {
    ZorvikTest::RuntimeHarness h;
    // The reading is stored although the compass is off. The heading gives 0 until
    // SetEnabled(true), then 42 at once, without a new reading or a frame step.
    InputDevice::Instance().SetCompass(40, 42, 5, Engine::Vector3(1, 2, 3));
    const Engine::Compass compass = Input::compass();
    EXPECT_FALSE(compass.enabled());
    EXPECT_EQ(compass.trueHeading(), 0);
    compass.SetEnabled(true);
    // Asks for the compass again on purpose: the change made through the first object shows in the
    // second, so both look at the same state.
    EXPECT_TRUE(Input::compass().enabled());
    EXPECT_EQ(compass.magneticHeading(), 40);
    EXPECT_EQ(compass.trueHeading(), 42);
    EXPECT_EQ(compass.headingAccuracy(), 5);
    EXPECT_EQ(compass.rawVector(), Engine::Vector3(1, 2, 3));
    // Another runtime has its own compass.
    ZorvikTest::RuntimeHarness other;
    // With the second harness in place, the same static call reads the new runtime, where the
    // compass was never switched on.
    EXPECT_FALSE(Input::compass().enabled());
}

}  // namespace

namespace {

TEST(Input, KeysGiveDownHeldAndUpOncePerFrameByKeyCode) {
    ZorvikTest::RuntimeHarness h;
    auto& device = InputDevice::Instance();
    std::vector<std::string> seen;
    // Adds one entry with three marks per key, Space before Return: "-h- dh- " means Space still
    // held and Return just pressed.
    auto look = [&] {
        std::string s;
        for (Engine::KeyCode k : {Engine::KeyCode::Space, Engine::KeyCode::Return}) {
            s += Input::GetKeyDown(k) ? "d" : "-";
            s += Input::GetKey(k) ? "h" : "-";
            s += Input::GetKeyUp(k) ? "u" : "-";
            s += " ";
        }
        seen.push_back(s);
    };
    device.SetKey(Engine::KeyCode::Space, true);
    look();  // not before the next frame starts
    h.StepFrames(1);
    look();
    device.SetKey(Engine::KeyCode::Return, true);
    h.StepFrames(1);
    look();
    // Return is never released, so it keeps its "h" through the last entry while Space goes from
    // "u" to nothing.
    device.SetKey(Engine::KeyCode::Space, false);
    h.StepFrames(1);
    look();
    h.StepFrames(1);
    look();
    EXPECT_EQ(seen, (std::vector<std::string>{"--- --- ", "dh- --- ", "-h- dh- ", "--u -h- ", "--- -h- "}));
    // Unlike an unknown button name, a key code without an enumerator doesn't throw; it reads as
    // not held.
    EXPECT_FALSE(Input::GetKey(static_cast<Engine::KeyCode>(97))) << "an unnamed key that was never pressed";
}

}  // namespace

namespace {

TEST(Input, TheScreenIsTheTapButtonWhileAFingerIsOnIt) {
    ZorvikTest::RuntimeHarness h;
    auto& device = InputDevice::Instance();
    std::vector<std::string> seen;
    // Applies the change, steps one frame and only then reads, so each call adds the entry for the
    // frame that saw its change.
    auto frame = [&](const std::function<void()>& act) {
        act();
        h.StepFrames(1);
        std::string s = Input::GetButtonDown("Tap") ? "d" : "-";
        s += Input::GetButton("Tap") ? "h" : "-";
        s += Input::GetButtonUp("Tap") ? "u" : "-";
        seen.push_back(s);
    };
    frame([&] { device.TouchDown(0, {10, 10}); });
    frame([&] { device.TouchMove(0, {20, 10}); });
    frame([&] { device.TouchDown(1, {30, 10}); });
    // Finger 1 is still down, so Tap stays held; only lifting the last finger releases it.
    frame([&] { device.TouchUp(0); });
    frame([&] { device.TouchUp(1); });   // the frame that reports its end
    frame([] {});
    // Down and lifted before a frame: one frame held, then up.
    frame([&] {
        // Seen as "dh-" and then "--u" in the idle frame that follows, because the touch itself is
        // spread over two frames.
        device.TouchDown(2, {5, 5});
        device.TouchUp(2);
    });
    frame([] {});
    // The button set held as well: the lifted finger does not release it.
    frame([&] {
        device.TouchDown(3, {5, 5});
        device.SetButton("Tap", true);
    });
    // SetButton still holds Tap, so this frame reads "-h-". The "u" comes one frame later, when
    // the button is released too.
    frame([&] { device.TouchUp(3); });
    frame([&] { device.SetButton("Tap", false); });
    EXPECT_EQ(seen, (std::vector<std::string>{"dh-", "-h-", "-h-", "-h-", "--u", "---", "dh-", "--u", "dh-", "-h-",
                                              "--u"}));
}

}  // namespace
