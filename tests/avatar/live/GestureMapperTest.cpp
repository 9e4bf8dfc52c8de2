// Controller states to finger poses: every row of the mapping, the mirrored
// right hand and the strict stick thresholds.

#include <gtest/gtest.h>

#include <string>

#include "avatar/live/GestureMapper.h"
#include "avatar/live/IGestureInput.h"

namespace {

// The defaults describe a released controller with a centred stick, so a row differs from rest
// only where it sets a field. Each override returns its field unchanged, which leaves all the
// interpretation to the mapper.
struct Input : Zorvik::IGestureInput {
    bool b1 = false, b2 = false, trigger = false, grip = false, thumbRest = false, triggerRest = false;
    Engine::Vector2 axis{0, 0};
    bool Button1() const override { return b1; }
    bool Button2() const override { return b2; }
    bool Trigger() const override { return trigger; }
    bool Grip() const override { return grip; }
    bool ThumbResting() const override { return thumbRest; }
    bool TriggerResting() const override { return triggerRest; }
    Engine::Vector2 Axis() const override { return axis; }
};

TEST(GestureMapper, EveryRowOfTheMappingGivesItsPose) {
    struct Case {
        const char* pose;
        Input in;
        bool mirror;
        bool pointing;
    };
    // The rows pass 0 and 1 for the six flags, in the order button 1, button 2, trigger, grip,
    // thumb resting, trigger resting, followed by the stick's x and y.
    auto in = [](bool b1, bool b2, bool trigger, bool grip, bool thumbRest, bool triggerRest, float x, float y) {
        Input i;
        i.b1 = b1, i.b2 = b2, i.trigger = trigger, i.grip = grip, i.thumbRest = thumbRest, i.triggerRest = triggerRest;
        i.axis = Engine::Vector2(x, y);
        return i;
    };
    // Rows are best read in pairs. Stick x = 1 gives Spock unmirrored but FlatHandSpreadFingers
    // mirrored, the same pose as x = -1 unmirrored, so mirroring flips x. With grip alone held, a
    // resting thumb turns GunPoint into Point, and resting both fingers gives Fist.
    const Case cases[] = {
        {"FlatHand", in(0, 0, 0, 0, 0, 0, 0, 1), false, false},
        {"ClawHand", in(0, 0, 0, 0, 0, 0, 0, -1), false, false},
        {"Spock", in(0, 0, 0, 0, 0, 0, 1, 0), false, false},
        {"FlatHandSpreadFingers", in(0, 0, 0, 0, 0, 0, 1, 0), true, false},  // right hand mirrored
        {"FlatHandSpreadFingers", in(0, 0, 0, 0, 0, 0, -1, 0), false, false},
        {"RelaxedOpenPalm", in(0, 0, 0, 0, 0, 0, 0.66f, 0.66f), false, false},  // 0.66 is centred
        {"Thumb", in(0, 0, 1, 1, 0, 1, 0, 0), false, false},
        {"Fist", in(0, 0, 0, 1, 1, 1, 0, 0), false, false},
        {"DevilHorns", in(0, 0, 0, 1, 0, 0, 0, 1), false, false},
        {"CrossedFingers", in(0, 0, 0, 1, 0, 0, 0, -1), false, false},
        {"CrossedFingers", in(0, 0, 0, 1, 0, 0, 1, 0), false, false},
        {"Peace", in(0, 0, 0, 1, 0, 0, -1, 0), false, false},
        {"Point", in(0, 0, 0, 1, 1, 0, 0, 0), false, true},
        {"GunPoint", in(0, 0, 0, 1, 0, 0, 0, 0), false, true},
        {"Pinch", in(0, 1, 1, 0, 0, 0, 0, 1), false, false},
        {"OK", in(1, 0, 1, 0, 0, 0, 0, 0), false, false},
        {"Heart", in(0, 0, 1, 0, 0, 0, 0, -1), false, false},
        {"Phone", in(0, 0, 1, 0, 0, 0, 0, 1), false, false},
        {"RelaxedOpenPalm", in(1, 0, 0, 0, 0, 0, 0, 1), false, false},  // a button alone
        {"RelaxedOpenPalm", in(0, 1, 0, 1, 0, 0, 0, 0), false, false},  // grip with a button
        {"RelaxedOpenPalm", in(0, 0, 1, 1, 0, 0, 0, 1), false, false},  // both, finger lifted
        {"RelaxedOpenPalm", in(0, 0, 1, 0, 0, 0, 0, 0), false, false},  // trigger, stick centred
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of what is expected, so the mapper has to write it for
        // every row. A mapper that set it only when pointing would fail the rows that expect
        // false.
        bool pointing = !c.pointing;
        EXPECT_EQ(Zorvik::GestureMapper::InputStateToTrackedGesture(c.in, c.mirror, pointing), c.pose) << c.pose;
        EXPECT_EQ(pointing, c.pointing) << c.pose;
    }
}

}  // namespace
